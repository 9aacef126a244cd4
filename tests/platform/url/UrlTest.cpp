#include "platform/Url/Url.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace Qt::Literals::StringLiterals;

static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

static void PrintTo(const Url::QueryItem& item, std::ostream* out) {
    *out << item.name.toStdString();
    if (item.value)
        *out << '=' << item.value->toStdString();
}

namespace {

// "scheme|host|port|path|query|fragment" with '^' for an absent component;
// neither character can occur in a valid URL.
QString components(const Url& url) {
    const auto show = [](const std::optional<QString>& part) { return part.value_or(u"^"_s); };
    const auto port = url.port();
    return QStringList{
        show(url.scheme()), show(url.host()),  port ? QString::number(*port) : u"^"_s,
        url.path(),         show(url.query()), show(url.fragment())}
        .join(u'|');
}

} // namespace

TEST(UrlTest, ParseSplitsComponentsAsWritten) {
    const QString longPath = QString(10000, u'a');
    const struct {
        QString text;
        QString expected; // null: rejected
    } cases[] = {
        {u"https://www.example.com:8080/a%20b/?q=1&x#frag"_s,
         u"https|www.example.com|8080|/a%20b/|q=1&x|frag"_s},
        {u"HTTPS://WWW.Example.COM/Path"_s, u"HTTPS|WWW.Example.COM|^|/Path|^|^"_s},
        {u"http://user:pa%20ss@host.example:81/"_s, u"http|host.example|81|/|^|^"_s},
        {u"http://@h"_s, u"http|h|^||^|^"_s},
        {u"http://u@"_s, u"http||^||^|^"_s},
        {u"http://[::1]:8080/a"_s, u"http|::1|8080|/a|^|^"_s},
        {u"HTTP://[::ffff:1.2.3.4]:/"_s, u"HTTP|::ffff:1.2.3.4|^|/|^|^"_s},
        {u"http://[v7.fe]?"_s, u"http|v7.fe|^|||^"_s},
        {u"http://1.2.3.4:0080"_s, u"http|1.2.3.4|80||^|^"_s},
        {u"http://h:2147483647/"_s, u"http|h|2147483647|/|^|^"_s},
        {u"http://h:2147483648/"_s, u"http|h|^|/|^|^"_s},
        {u"http://h/?a=1&&b=2&"_s, u"http|h|^|/|a=1&&b=2&|^"_s},
        {u"http://h/a?b?c/d#e?f/"_s, u"http|h|^|/a|b?c/d|e?f/"_s},
        {u"http://xn--bcher-kva.example/"_s, u"http|xn--bcher-kva.example|^|/|^|^"_s},
        {u"http://%C3%A9t%C3%A9.fr/%2F"_s, u"http|%C3%A9t%C3%A9.fr|^|/%2F|^|^"_s},
        {u"http://h/"_s + longPath, u"http|h|^|/"_s + longPath + u"|^|^"_s},
        {u"file:///tmp/x"_s, u"file||^|/tmp/x|^|^"_s},
        {u"about:blank"_s, u"about|^|^|blank|^|^"_s},
        {u"mailto:a@b.c"_s, u"mailto|^|^|a@b.c|^|^"_s},
        {u"javascript:alert(1)"_s, u"javascript|^|^|alert(1)|^|^"_s},
        {u"a:b:c"_s, u"a|^|^|b:c|^|^"_s},
        {u"http:"_s, u"http|^|^||^|^"_s},
        {u"foo/bar"_s, u"^|^|^|foo/bar|^|^"_s},
        {u"//host/x"_s, u"^|host|^|/x|^|^"_s},
        {u"//"_s, u"^||^||^|^"_s},
        {u"?q"_s, u"^|^|^||q|^"_s},
        {u"?"_s, u"^|^|^|||^"_s},
        {u"#"_s, u"^|^|^||^|"_s},
        {u""_s, {}},
        {u":"_s, {}},
        {u"1http://x"_s, {}},
        {u"http://h/%zz"_s, {}},
        {u"http://h/%4"_s, {}},
        {u"http://h/a b"_s, {}},
        {u"http://h/\t"_s, {}},
        {u"http://h/\x7f"_s, {}},
        {u"http://h/\0x"_s, {}},
        {u"http://h/caf\u00e9"_s, {}},
        {u"http://h:8a/"_s, {}},
        {u"http://a@b@c/"_s, {}},
        {u"http://[::1"_s, {}},
        {u"http://h/#a#b"_s, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.left(80).toStdString());
        const auto url = Url::parse(c.text);
        if (c.expected.isNull()) {
            EXPECT_FALSE(url.has_value());
            continue;
        }
        ASSERT_TRUE(url.has_value());
        EXPECT_EQ(components(*url), c.expected);
        EXPECT_EQ(url->absoluteString(), c.text);
        EXPECT_EQ(url->isAbsolute(), url->scheme().has_value());
    }
    EXPECT_NE(Url::parse(u"HTTP://h/"_s), Url::parse(u"http://h/"_s));
}

TEST(UrlTest, QueryItemsSplitOnAmpersandThenFirstEquals) {
    using Items = std::vector<Url::QueryItem>;
    const struct {
        QString text;
        std::optional<Items> expected;
    } cases[] = {
        {u"http://h/"_s, std::nullopt},
        {u"http://h/?"_s, std::nullopt},
        {u"http://h/?#f"_s, std::nullopt},
        {u"?a=1&b"_s, Items{{u"a"_s, u"1"_s}, {u"b"_s, std::nullopt}}},
        {u"?a=1&&b=2&"_s,
         Items{{u"a"_s, u"1"_s}, {u""_s, std::nullopt}, {u"b"_s, u"2"_s}, {u""_s, std::nullopt}}},
        {u"?=&a="_s, Items{{u""_s, u""_s}, {u"a"_s, u""_s}}},
        {u"?x=a=b&y==#z=1"_s, Items{{u"x"_s, u"a=b"_s}, {u"y"_s, u"="_s}}},
        {u"?q=a%26b%3Dc&n%3D=%2B+1"_s, Items{{u"q"_s, u"a&b=c"_s}, {u"n="_s, u"++1"_s}}},
        {u"?caf%C3%A9=%E2%82%AC"_s, Items{{u"caf\u00e9"_s, u"\u20ac"_s}}},
        {u"?bad%FF=ok%41&v=%C3"_s, Items{{u"bad%FF"_s, u"okA"_s}, {u"v"_s, u"%C3"_s}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto url = Url::parse(c.text);
        ASSERT_TRUE(url.has_value());
        EXPECT_EQ(url->queryItems(), c.expected);
    }
}

TEST(UrlTest, PercentDecodingIsStrictUtf8) {
    const struct {
        QString text;
        std::optional<QString> expected;
    } cases[] = {
        {u""_s, u""_s},
        {u"a%20b+c"_s, u"a b+c"_s},
        {u"%41%62%2f%2F"_s, u"Ab//"_s},
        {u"%C3%A9t%C3%A9"_s, u"\u00e9t\u00e9"_s},
        {u"%F0%9F%98%80!"_s, u"\U0001F600!"_s},
        {u"%EF%BB%BFx"_s, u"\ufeffx"_s},
        {u"%00"_s, QString(QChar(u'\0'))},
        {u"caf\u00e9%21"_s, u"caf\u00e9!"_s},
        {u"%"_s, std::nullopt},
        {u"%4G"_s, std::nullopt},
        {u"%%41"_s, std::nullopt},
        {u"%FF"_s, std::nullopt},
        {u"%C3x%A9"_s, std::nullopt},
        {u"%C0%AF"_s, std::nullopt},
        {u"%ED%A0%80"_s, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(percentDecoded(c.text), c.expected) << c.text.toStdString();
}

TEST(UrlTest, DecodedAccessorsFallBackDifferently) {
    const auto idn = Url::parse(u"http://%C3%A9t%C3%A9.xn--p1ai/caf%C3%A9%20au%2Flait"_s);
    ASSERT_TRUE(idn.has_value());
    EXPECT_EQ(idn->hostDecoded(), u"\u00e9t\u00e9.xn--p1ai"_s);
    EXPECT_EQ(idn->pathDecoded(), u"/caf\u00e9 au/lait"_s);

    const auto broken = Url::parse(u"http://%FF.example/a%E2%82"_s);
    ASSERT_TRUE(broken.has_value());
    EXPECT_EQ(broken->hostDecoded(), std::nullopt);
    EXPECT_EQ(broken->pathDecoded(), u"/a%E2%82"_s);
}
