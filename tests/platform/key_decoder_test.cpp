// The key decoder on literal byte sequences as terminals send them.
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "support/test_helpers.h"

namespace stackard {

namespace {

using testing::DecodeKeys;

// One row of the table: `bytes` goes through a decoder and must give exactly `keys`, in that
// order. `bytes` is a std::string so that a row can hold a NUL; such a row has to state its
// length, as std::string("\0a", 2) does, or the literal would end at its first byte.
struct Case {
  const char* name;
  std::string bytes;
  std::vector<RawKey> keys;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failure prints the struct as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// GoogleTest wants test names that are unique and free of punctuation and spaces, so "Shift+F1"
// becomes "Shift_F1". Two rows whose names differ only in punctuation would collide.
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string n;
  // isalnum is undefined for negative values other than EOF, hence the cast where char is signed.
  for (const char* p = info.param.name; *p; ++p)
    n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return n;
}

class KeyDecoderTable : public ::testing::TestWithParam<Case> {};

// The "Esc twice" row ends in a lone ESC and still expects its key, so DecodeKeys has to carry the
// decoder past its timeouts, not just feed it.
TEST_P(KeyDecoderTable, DecodesToKeys) {
  const Case& c = GetParam();
  EXPECT_EQ(DecodeKeys(c.bytes), c.keys) << c.name;
}

// Single bits, joined with | for a chord: C | A is Ctrl+Alt.
constexpr std::uint8_t S = kModShift, C = kModCtrl, A = kModAlt;

// Rows for swallowed input end in an ordinary letter: getting that letter alone proves the decoder
// dropped the whole sequence and stopped at the right byte. Characters above ASCII are expected by
// their code page 437 code, so e acute is 130. Where "a" or "b" follows a hex escape the literal
// is split in two, because both are hex digits and would be read as part of the escape; "\x80z"
// needs no split.
INSTANTIATE_TEST_SUITE_P(
    Sequences, KeyDecoderTable,
    ::testing::Values(
        Case{"plain letters", "aZ5", {CharKey('a'), CharKey('Z'), CharKey('5')}},
        Case{"enter as CR", "\r", {CharKey(13)}}, Case{"enter as LF", "\n", {CharKey(13)}},
        Case{"backspace as DEL", "\x7f", {CharKey(8)}},
        Case{"backspace as ^H", "\x08", {CharKey(8)}}, Case{"tab", "\t", {CharKey(9)}},
        Case{"F1 SS3", "\x1bOP", {key::kF1}}, Case{"F2 SS3", "\x1bOQ", {key::kF2}},
        Case{"F3 SS3", "\x1bOR", {key::kF3}}, Case{"F4 SS3", "\x1bOS", {key::kF4}},
        Case{"F1 tilde", "\x1b[11~", {key::kF1}}, Case{"F4 tilde", "\x1b[14~", {key::kF4}},
        Case{"F5", "\x1b[15~", {key::kF5}}, Case{"F6", "\x1b[17~", {key::kF6}},
        Case{"F7", "\x1b[18~", {key::kF7}}, Case{"F8", "\x1b[19~", {key::kF8}},
        Case{"F9", "\x1b[20~", {key::kF9}}, Case{"F10", "\x1b[21~", {key::kF10}},
        Case{"linux console F1", "\x1b[[A", {key::kF1}}, Case{"Home 1~", "\x1b[1~", {key::kHome}},
        Case{"Home 7~", "\x1b[7~", {key::kHome}}, Case{"Home CSI H", "\x1b[H", {key::kHome}},
        Case{"Home SS3 H", "\x1bOH", {key::kHome}}, Case{"End 4~", "\x1b[4~", {key::kEnd}},
        Case{"End 8~", "\x1b[8~", {key::kEnd}}, Case{"End CSI F", "\x1b[F", {key::kEnd}},
        Case{"End SS3 F", "\x1bOF", {key::kEnd}}, Case{"Ins", "\x1b[2~", {key::kIns}},
        Case{"Del", "\x1b[3~", {key::kDel}}, Case{"PgUp", "\x1b[5~", {key::kPgUp}},
        Case{"PgDn", "\x1b[6~", {key::kPgDn}},
        Case{"arrows CSI",
             "\x1b[A\x1b[B\x1b[C\x1b[D",
             {key::kUp, key::kDown, key::kRight, key::kLeft}},
        Case{"arrows SS3",
             "\x1bOA\x1bOB\x1bOC\x1bOD",
             {key::kUp, key::kDown, key::kRight, key::kLeft}},
        Case{"Shift+F1", "\x1b[1;2P", {key::kF1.With(S)}},
        Case{"Ctrl+Up", "\x1b[1;5A", {key::kUp.With(C)}},
        Case{"Shift+F5", "\x1b[15;2~", {key::kF5.With(S)}},
        Case{"Ctrl+Alt+Del", "\x1b[3;7~", {key::kDel.With(C | A)}},
        // Meta (xterm's parameters 9 to 16) is held as Alt: a chord, no plain key.
        Case{"Meta+Down", "\x1b[1;9B", {key::kDown.With(A)}},
        Case{"Meta+End", "\x1b[1;9F", {key::kEnd.With(A)}},
        Case{"Meta+Shift+PgDn", "\x1b[6;10~", {key::kPgDn.With(A | S)}},
        Case{"Meta+Ctrl+Home", "\x1b[1;13H", {key::kHome.With(A | C)}},
        Case{"Meta+Ctrl+Alt+Shift+F5", "\x1b[15;16~", {key::kF5.With(S | C | A)}},
        Case{"Shift+F1 old SS3 form", "\x1bO2P", {key::kF1.With(S)}},
        Case{"rxvt Ctrl+Home", "\x1b[7^", {key::kHome.With(C)}},
        Case{"keypad Enter in application mode", "\x1bOM", {CharKey(13)}},
        Case{"Alt+x", "\x1bx", {CharKey('x', A)}},
        Case{"two keys in one read", "\x1bOPq", {key::kF1, CharKey('q')}},
        Case{"Esc twice", "\x1b\x1b", {CharKey(27), CharKey(27)}},
        Case{"Esc then a sequence", "\x1b\x1b[A", {CharKey(27), key::kUp}},
        Case{"unknown CSI swallowed whole", "\x1b[99~x", {CharKey('x')}},
        Case{"private CSI swallowed whole", "\x1b[?1;2cx", {CharKey('x')}},
        Case{"unknown SS3 swallowed whole", "\x1bOzx", {CharKey('x')}},
        Case{"focus report swallowed", "\x1b[I\x1b[Oy", {CharKey('y')}},
        Case{"NUL dropped", std::string("\0a", 2), {CharKey('a')}},
        Case{"UTF-8 e acute", "\xc3\xa9", {CharKey(130)}},
        Case{"UTF-8 box corner", "\xe2\x95\x94", {CharKey(201)}},
        // 437's glyph for a control code: typed, it is no Ctrl+X.
        Case{"UTF-8 up arrow", "\xe2\x86\x91", {kForeignChar}},
        Case{"UTF-8 with no CP437 code a key to refuse",
             "\xe2\x82\xac"
             "a",
             {kForeignChar, CharKey('a')}},
        Case{"UTF-8 emoji a key to refuse",
             "\xf0\x9f\x98\x80"
             "b",
             {kForeignChar, CharKey('b')}},
        Case{"stray continuation byte ignored", "\x80z", {CharKey('z')}},
        Case{"broken UTF-8 keeps the next key", "\xc3z", {CharKey('z')}},
        Case{"Alt+UTF-8", "\x1b\xc3\xb1", {CharKey(164, A)}}),
    CaseName);

// Time is an argument to Feed and Next, so the test can stand exactly on either side of the
// timeout without sleeping.
TEST(KeyDecoder, LoneEscWaitsForItsTimeoutThenIsEsc) {
  KeyDecoder d;
  d.Feed("\x1b", 100);
  EXPECT_EQ(d.Next(100), std::nullopt);
  EXPECT_EQ(d.Next(100 + KeyDecoder::kEscTimeoutMs - 1), std::nullopt);
  // An ASSERT, since the next line dereferences the optional.
  ASSERT_TRUE(d.Deadline().has_value());
  // The wait is counted from the Feed at 100, and the Next calls in between do not extend it.
  EXPECT_EQ(*d.Deadline(), 100 + KeyDecoder::kEscTimeoutMs);
  // The limit is inclusive: at the deadline itself the ESC is already a key.
  EXPECT_EQ(d.Next(100 + KeyDecoder::kEscTimeoutMs), CharKey(27));
  EXPECT_TRUE(d.Empty());
  // With nothing pending there is no moment to wake up for.
  EXPECT_EQ(d.Deadline(), std::nullopt);
}

TEST(KeyDecoder, EscFollowedInTimeBecomesASequence) {
  KeyDecoder d;
  d.Feed("\x1b", 0);
  EXPECT_EQ(d.Next(10), std::nullopt);
  d.Feed("[", 12);
  EXPECT_EQ(d.Next(60), std::nullopt);  // ESC [ waits longer than a lone ESC
  // The pieces add up to ESC [ 1 ~, one of the forms of Home.
  d.Feed("1", 70);
  d.Feed("~", 80);
  EXPECT_EQ(d.Next(80), key::kHome);
  EXPECT_TRUE(d.Empty());
}

TEST(KeyDecoder, UnfinishedSequenceIsSwallowedAfterItsTimeout) {
  KeyDecoder d;
  d.Feed("\x1b[1;5", 0);
  EXPECT_EQ(d.Next(KeyDecoder::kSequenceTimeoutMs - 1), std::nullopt);
  EXPECT_EQ(d.Next(KeyDecoder::kSequenceTimeoutMs), std::nullopt);
  // Next gives nullopt both while it waits and once it has dropped the bytes, so only Empty shows
  // that they are gone.
  EXPECT_TRUE(d.Empty());
  // "a" could itself end a CSI sequence; had ESC [ 1 ; 5 been left in the buffer, it would vanish
  // into it.
  d.Feed("a", 500);
  EXPECT_EQ(d.Next(500), CharKey('a'));
}

// ESC [ and ESC O open sequences, but are also what Alt with that character sends. Only silence
// tells them apart, so these two are keys after the timeout, where a longer unfinished sequence is
// dropped.
TEST(KeyDecoder, EscBracketAloneAfterTimeoutIsAltBracket) {
  EXPECT_EQ(DecodeKeys("\x1b["), std::vector<RawKey>{CharKey('[', kModAlt)});
  EXPECT_EQ(DecodeKeys("\x1bO"), std::vector<RawKey>{CharKey('O', kModAlt)});
}

TEST(KeyDecoder, SplitUtf8WaitsForItsLastByte) {
  KeyDecoder d;
  // 0xC3 announces a two-byte character; with 0xBC it makes U+00FC, which is 129 in code page 437.
  d.Feed("\xc3", 0);
  EXPECT_EQ(d.Next(5), std::nullopt);
  d.Feed("\xbc", 6);
  EXPECT_EQ(d.Next(6), CharKey(129));  // u umlaut
}

TEST(KeyDecoder, TtyEraseCharacterIsBackspace) {
  KeyDecoderOptions o;
  o.erase = 0x17;  // ^W set as erase with stty
  // The configured erase byte is checked before its meaning as a control character, so 0x17 gives
  // 8 and not 23.
  EXPECT_EQ(DecodeKeys("\x17", o), std::vector<RawKey>{CharKey(8)});
  o.erase = 0;  // disabled: no key turns into Backspace by it
  EXPECT_EQ(DecodeKeys(std::string("\x01", 1), o), std::vector<RawKey>{CharKey(1)});
}

TEST(KeyDecoder, TerminfoSequencesComeFirst) {
  KeyDecoderOptions o;
  o.extra = {{"\x1b[25~", key::kF10}, {"\x1b[M", key::kF1}};
  EXPECT_EQ(DecodeKeys("\x1b[25~\x1b[M", o), (std::vector<RawKey>{key::kF10, key::kF1}));
  // A proper prefix of a listed sequence waits for the rest.
  KeyDecoder d(o);
  // ESC [ 2 could still become Ins (ESC [ 2 ~) or the listed ESC [ 25 ~, so nothing may be decided
  // yet.
  d.Feed("\x1b[2", 0);
  EXPECT_EQ(d.Next(1), std::nullopt);
  d.Feed("5~", 2);
  EXPECT_EQ(d.Next(2), key::kF10);
}

// Each byte is a character of its own here. In UTF-8, 0xE9 would open a three-byte character and
// wait for more.
TEST(KeyDecoder, Latin1BytesWhenTheLocaleIsNotUtf8) {
  KeyDecoderOptions o;
  o.utf8 = false;
  // ¤ has none: a key the editor can refuse.
  EXPECT_EQ(DecodeKeys("\xe9\xa4", o), (std::vector<RawKey>{CharKey(130), kForeignChar}));
}

// The parameter is 1 plus a sum of bits: Shift 1, Alt 2, Ctrl 4, Meta 8. So 8 is 1 + 7, all but
// Meta, and 13 is 1 + 4 + 8, Ctrl and Meta. As Meta counts as Alt, 11 (1 + 2 + 8) gives Alt just
// once.
TEST(KeyDecoder, XtermModifierParameter) {
  EXPECT_EQ(XtermModifiers(1), 0);
  EXPECT_EQ(XtermModifiers(2), kModShift);
  EXPECT_EQ(XtermModifiers(3), kModAlt);
  EXPECT_EQ(XtermModifiers(5), kModCtrl);
  EXPECT_EQ(XtermModifiers(8), kModShift | kModAlt | kModCtrl);
  // Meta, alone and with each of the others.
  EXPECT_EQ(XtermModifiers(9), kModAlt);
  EXPECT_EQ(XtermModifiers(10), kModAlt | kModShift);
  EXPECT_EQ(XtermModifiers(11), kModAlt);
  EXPECT_EQ(XtermModifiers(13), kModAlt | kModCtrl);
  EXPECT_EQ(XtermModifiers(16), kModShift | kModAlt | kModCtrl);
}

// A bracketed paste is one event, whatever it holds: keys, Esc, the
// sequences of keys, Enter. Its text comes apart, as typed characters.
struct PasteCase {
  const char* name;
  std::string bytes;
  // A paste stands here as a single kPaste, at its place among the typed keys.
  std::vector<RawKey> keys;
  std::vector<std::string> texts;  // of the pastes among `keys`, in order
};

void PrintTo(const PasteCase& c, std::ostream* os) {
  *os << c.name;
}

class KeyDecoderPastes : public ::testing::TestWithParam<PasteCase> {};

TEST_P(KeyDecoderPastes, APasteIsOneEventWithItsText) {
  const PasteCase& c = GetParam();
  KeyDecoder d;
  d.Feed(c.bytes, 0);
  std::vector<RawKey> keys;
  std::vector<std::string> texts;
  // The time stays at 0, so no timeout can help: every paste in the table must end by its marker.
  while (std::optional<RawKey> k = d.Next(0)) {
    keys.push_back(*k);
    // The text is fetched as soon as its event comes out, before the next call to Next, which
    // keeps each text with its own paste.
    if (*k == key::kPaste) texts.push_back(d.TakePaste());
  }
  EXPECT_EQ(keys, c.keys);
  EXPECT_EQ(texts, c.texts);
}

const RawKey P = key::kPaste;

// Pasted text is converted to code page 437 with every line end made a single CR, so CR LF does
// not count twice. An ESC, or a character the code page lacks, becomes a NUL; texts holding one
// are given with their length, such as the 9 bytes of "y\r\0OP\0[B ".
INSTANTIATE_TEST_SUITE_P(
    Pastes, KeyDecoderPastes,
    ::testing::Values(
        PasteCase{"a word between keys",
                  "a\x1b[200~Topps\x1b[201~b",
                  {CharKey('a'), P, CharKey('b')},
                  {"Topps"}},
        PasteCase{"keys pasted are text",
                  "\x1b[200~y\r\x1bOP\x1b[B \x1b[201~",
                  {P},
                  {std::string("y\r\0OP\0[B ", 9)}},
        PasteCase{"a spreadsheet row", "\x1b[200~1989\tTopps\r\n\x1b[201~", {P}, {"1989\tTopps\r"}},
        PasteCase{
            "line ends CR LF, LF and CR", "\x1b[200~a\r\nb\nc\rd\x1b[201~", {P}, {"a\rb\rc\rd"}},
        PasteCase{"UTF-8 in code page 437",
                  "\x1b[200~Mu\xc3\xb1oz \xc2\xbd\x1b[201~",
                  {P},
                  {"Mu\xa4oz \xab"}},
        PasteCase{"a character 437 lacks",
                  "\x1b[200~5\xe2\x82\xac\x1b[201~",
                  {P},
                  {std::string("5\0", 2)}},
        PasteCase{"an empty paste", "\x1b[200~\x1b[201~x", {P, CharKey('x')}, {""}},
        PasteCase{"two pastes", "\x1b[200~a\x1b[201~\x1b[200~b\x1b[201~", {P, P}, {"a", "b"}}),
    [](const ::testing::TestParamInfo<PasteCase>& info) {
      // The same rule as CaseName, which cannot be reused because it takes the info of a Case.
      std::string n;
      for (const char* p = info.param.name; *p; ++p)
        n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return n;
    });

TEST(KeyDecoder, APasteSplitAcrossReadsWaitsForItsEndMarker) {
  KeyDecoder d;
  // The start marker itself is cut, after ESC [ 20, and must be recognised across two reads.
  d.Feed("\x1b[20", 0);
  EXPECT_EQ(d.Next(1), std::nullopt);
  d.Feed("0~y", 2);
  EXPECT_EQ(d.Next(3), std::nullopt);  // "y" is text of the paste, no key
  // The tail ESC [ 2 may be the start of the end marker, so it is held back; the text taken below
  // is "yes" with nothing of the marker in it.
  d.Feed("es\x1b[2", 900);
  EXPECT_EQ(d.Next(901), std::nullopt);
  // The silence runs from the latest bytes, not from the start of the paste, which by now is
  // almost 1.8 s old.
  d.Feed("01~n", 1800);  // 0.9 s apart: no silence long enough to end it
  EXPECT_EQ(d.Next(1800), key::kPaste);
  EXPECT_EQ(d.TakePaste(), "yes");
  EXPECT_EQ(d.Next(1800), CharKey('n'));
}

// No end marker: the paste ends after a second of silence, none of it a key.
TEST(KeyDecoder, APasteWithoutItsEndEndsAfterASecondOfSilence) {
  KeyDecoder d;
  d.Feed("\x1b[200~y\r", 100);
  EXPECT_EQ(d.Next(100 + KeyDecoder::kPasteSilenceMs - 1), std::nullopt);
  EXPECT_EQ(d.Deadline(), 100 + KeyDecoder::kPasteSilenceMs);
  EXPECT_EQ(d.Next(100 + KeyDecoder::kPasteSilenceMs), key::kPaste);
  // The CR stays in the text and never comes out as Enter.
  EXPECT_EQ(d.TakePaste(), "y\r");
  EXPECT_TRUE(d.Empty());
  d.Feed("n", 2000);
  EXPECT_EQ(d.Next(2000), CharKey('n'));
}

// Nor after 64 KiB: that much goes as the paste, the rest up to its end
// marker is dropped, never read as keys.
TEST(KeyDecoder, APasteEndsAfterItsBoundAndTheRestIsDropped) {
  KeyDecoder d;
  std::string bytes = "\x1b[200~" + std::string(KeyDecoder::kPasteMaxBytes + 5000, 'y');
  d.Feed(bytes, 0);
  // The bound ends the paste at once, with no wait for a marker or for silence.
  EXPECT_EQ(d.Next(0), key::kPaste);
  EXPECT_EQ(d.TakePaste(), std::string(KeyDecoder::kPasteMaxBytes, 'y'));
  // The 5000 bytes over the bound yield neither keys nor a second paste.
  EXPECT_EQ(d.Next(0), std::nullopt);
  // Dropping goes on across reads until the end marker; only what follows it is a key again.
  d.Feed("yyy\x1b[201~n", 500);
  EXPECT_EQ(d.Next(500), CharKey('n'));
  EXPECT_TRUE(d.Empty());
  // Without an end marker either: a second of silence ends the rest.
  d.Feed(bytes, 1000);
  EXPECT_EQ(d.Next(1000), key::kPaste);
  d.TakePaste();
  EXPECT_EQ(d.Next(1000 + KeyDecoder::kPasteSilenceMs - 1), std::nullopt);
  d.Feed("y", 1000 + KeyDecoder::kPasteSilenceMs - 1);  // still the paste
  // The "y" restarted the silence. Counted from 1000 it would have run out by now, and the "n" fed
  // next would come out as a key.
  EXPECT_EQ(d.Next(1000 + 2 * KeyDecoder::kPasteSilenceMs - 2), std::nullopt);
  // The silence since the "y" is up at this very moment, but no Next has run to notice it, so this
  // "n" still goes with the rest of the paste.
  d.Feed("n", 1000 + 2 * KeyDecoder::kPasteSilenceMs - 1);
  EXPECT_EQ(d.Next(1000 + 3 * KeyDecoder::kPasteSilenceMs), std::nullopt);
  d.Feed("n", 5000);
  EXPECT_EQ(d.Next(5000), CharKey('n'));
}

TEST(KeyDecoder, ThePasteMarkersOfTheTerminalsDescription) {
  KeyDecoderOptions o;
  o.paste_start = "\x1b[P<";
  o.paste_end = "\x1b[P>";
  KeyDecoder d(o);
  // With other markers configured, the usual ESC [ 201 ~ ends nothing: it is text, its ESC turned
  // into a NUL, and makes up 6 of the 8 bytes expected.
  d.Feed("\x1b[P<ab\x1b[201~\x1b[P>c", 0);
  EXPECT_EQ(d.Next(0), key::kPaste);
  EXPECT_EQ(d.TakePaste(), std::string("ab\0[201~", 8));
  EXPECT_EQ(d.Next(0), CharKey('c'));
}

// The same bytes typed would give 130 and kForeignChar; in pasted text they become 0x82 (130) and
// a NUL, hence the explicit length of 4.
TEST(KeyDecoder, PastedLatin1WhenTheLocaleIsNotUtf8) {
  EXPECT_EQ(PastedText("\xe9t\xe9\xa4", false), std::string("\x82t\x82\0", 4));
}

}  // namespace
}  // namespace stackard
