#include "shared/Duplicates/DuplicateKey.h"

#include "tests/support/Testing.h"

// Keys are compared whole: the share sheet looks up exactly this text in a
// file the app wrote, so any difference is a missed duplicate.
TEST(DuplicateKeyTest, KeysOfTheTable) {
    const std::pair<QString, QString> cases[] = {
        // Scheme and host lower-cased, www. and final slash dropped.
        {u"HTTPS://WWW.Example.COM/Docs/Intro/"_s, u"https://example.com/Docs/Intro?"_s},
        // Path case is kept.
        {u"https://example.com/docs/intro"_s, u"https://example.com/docs/intro?"_s},
        // A lone slash stays.
        {u"https://example.com/"_s, u"https://example.com/?"_s},
        // An empty path stays empty.
        {u"https://example.com"_s, u"https://example.com?"_s},
        // Only one final slash goes.
        {u"https://example.com/a//"_s, u"https://example.com/a/?"_s},
        // A double slash path keeps one.
        {u"https://example.com//"_s, u"https://example.com/?"_s},
        // Tracking dropped, sorted, fragment gone.
        {u"https://example.com/p?utm_source=x&b=2&a=1#top"_s, u"https://example.com/p?a=1&b=2"_s},
        // Tracking names in any case.
        {u"https://example.com/p?UTM_Medium=x&Ref=y"_s, u"https://example.com/p?"_s},
        // Every tracking name, mixed case.
        {u"https://example.com/?utm_campaign=1&UTM_TERM=2&utm_Content=3&GCLID=4&Fbclid=5&mc_CID=6&"
         u"MC_eid=7&IgShId=8&REF_SRC=9&keep=1"_s,
         u"https://example.com/?keep=1"_s},
        // Names that only start like tracking ones stay.
        {u"https://example.com/?referrer=x&ref=y&refs=z"_s,
         u"https://example.com/?referrer=x&refs=z"_s},
        // Upper case sorts first, stable, missing value empty.
        {u"https://example.com/p?b=1&B=2&flag"_s, u"https://example.com/p?B=2&b=1&flag="_s},
        // Equal names keep their order.
        {u"https://example.com/?b=2&a=x&b=1&a=y"_s, u"https://example.com/?a=x&a=y&b=2&b=1"_s},
        // Port leaves no trace.
        {u"https://example.com:8443/a"_s, u"https://example.com/a?"_s},
        // Other scheme, other key.
        {u"http://example.com/a"_s, u"http://example.com/a?"_s},
        // User info leaves no trace.
        {u"https://user:secret@Example.com/a"_s, u"https://example.com/a?"_s},
        // Www. removed once.
        {u"https://www.www.example.com/"_s, u"https://www.example.com/?"_s},
        // WWW. in capitals.
        {u"https://WWW.EXAMPLE.COM"_s, u"https://example.com?"_s},
        // Www without its dot stays.
        {u"https://wwwexample.com/"_s, u"https://wwwexample.com/?"_s},
        // A host of just www..
        {u"https://www./"_s, u"https:///?"_s},
        // Punycode host is only lower-cased.
        {u"https://XN--BCHER-KVA.example/"_s, u"https://xn--bcher-kva.example/?"_s},
        // Encoded host decoded, then Unicode lower-cased.
        {u"https://B%C3%9CCHER.example/"_s, u"https://b\u00fccher.example/?"_s},
        // Host that is not UTF-8 kept as written.
        {u"http://ex%FFample.com/"_s, u"http://ex%ffample.com/?"_s},
        // IPv6 literal without brackets or port.
        {u"http://[::1]:8080/x"_s, u"http://::1/x?"_s},
        // IPv6 literal lower-cased.
        {u"http://[FE80::A]/"_s, u"http://fe80::a/?"_s},
        // Path decoded, nothing re-encoded.
        {u"https://example.com/caf%C3%A9/a%20b/"_s, u"https://example.com/caf\u00e9/a b?"_s},
        // Path that is not UTF-8 kept as written.
        {u"https://example.com/a%FFb/"_s, u"https://example.com/a%FFb?"_s},
        // Question mark alone.
        {u"https://example.com/a?"_s, u"https://example.com/a?"_s},
        // Empty pieces give empty names.
        {u"https://example.com/a?b=1&&a=2"_s, u"https://example.com/a?=&a=2&b=1"_s},
        // Only ampersands.
        {u"https://example.com/?&"_s, u"https://example.com/?=&="_s},
        // Value containing =.
        {u"https://example.com/?q=a=b&x="_s, u"https://example.com/?q=a=b&x="_s},
        // Plus kept, escapes decoded.
        {u"https://example.com/?q=a+b%20c%26d"_s, u"https://example.com/?q=a+b c&d"_s},
        // Canonically equivalent names keep their order.
        {u"https://example.com/?e%CC%81=1&%C3%A9=2&d=0"_s,
         u"https://example.com/?d=0&e\u0301=1&\u00e9=2"_s},
        // And the other way round.
        {u"https://example.com/?%C3%A9=2&e%CC%81=1"_s,
         u"https://example.com/?\u00e9=2&e\u0301=1"_s},
        // Composed form decides the order.
        {u"https://example.com/?e%CC%81=1&f=2"_s, u"https://example.com/?f=2&e\u0301=1"_s},
        // Code-point order, not UTF-16 order.
        {u"https://example.com/?%F0%9F%98%80=1&%EF%BC%A1=2"_s,
         u"https://example.com/?\uff21=2&\U0001F600=1"_s},
        // No authority.
        {u"mailto:Someone@Example.com"_s, u"mailto://Someone@Example.com?"_s},
        // Empty host.
        {u"file:///tmp/notes/"_s, u"file:///tmp/notes?"_s},
        // No scheme.
        {u"//Example.com/a"_s, u"://example.com/a?"_s},
        // Not a URL.
        {u"not a url"_s, u"!not a url"_s},
        // Empty text.
        {QString(), u"!"_s},
        // Non-ASCII text does not parse.
        {u"https://b\u00fccher.example/"_s, u"!https://b\u00fccher.example/"_s},
    };
    for (const auto& [text, key] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(duplicateKey(QStringView(text)), key);
        EXPECT_EQ(duplicateKey(text), key);
        if (const auto url = Url::parse(text)) {
            EXPECT_EQ(duplicateKey(*url), key);
        }
    }
}
