// Strings and string buffers: case-insensitive keys and their hash, the
// search and cut operations with positive and negative counts.
#include <string>

#include "CSLibTestSupport.h"
#include "cslib/CSExactString.h"
#include "cslib/CSStringBuffer.h"

namespace cslibstringtest {

class CSStringTest : public CSLibTest
{
};

// Copies the text and releases the string, so it fits results that the caller owns, such as those
// of substr() or concat(). The argument must not be used afterwards.
std::string text(CSString* string)
{
    std::string copy(string->getCString(), static_cast<size_t>(string->length()));
    string->release();
    return copy;
}

TEST_F(CSStringTest, KeysIgnoreCaseInTheirHashAndCompareButTheExactFormDoesNot)
{
    CSString* lower = CSString::newString("abc");
    CSString* upper = CSString::newString("ABC");
    // Both give the hash of "ABC": taking the hash times 16 plus the next byte, 0x41 becomes 0x452
    // and then 0x4563. Keys that compare equal must hash alike, or a lookup would miss them.
    EXPECT_EQ(lower->hashKey(), 0x4563u);
    EXPECT_EQ(upper->hashKey(), 0x4563u);
    EXPECT_EQ(lower->compareKey(upper), 0);
    CSString* empty = CSString::newString("");
    EXPECT_EQ(empty->hashKey(), 0u);

    CSExactString* exactLower = CSExactString::newExactString("abc");
    CSExactString* exactUpper = CSExactString::newExactString("ABC");
    // The same sum over the bytes as they are: 0x61, 0x672, 0x6783.
    EXPECT_EQ(exactLower->hashKey(), 0x6783u);
    EXPECT_NE(exactLower->hashKey(), exactUpper->hashKey());
    EXPECT_NE(exactLower->compareKey(exactUpper), 0);
    // The exact form may be compared with a plain string, and equal bytes are equal keys.
    EXPECT_EQ(exactLower->compareKey(lower), 0);
    // Its clones keep the exact form.
    CSString* part = exactLower->substr(1);
    EXPECT_NE(dynamic_cast<CSExactString*>(part), nullptr);
    // A long key keeps its hash within 28 bits.
    CSString* longKey = CSString::newString("a rather long file name with many bytes.txt");
    // At four bits a byte the sum would outgrow 28 bits after a few letters, so the upper bits
    // have to be folded back or dropped.
    EXPECT_LT(longKey->hashKey(), 1u << 28);
    for (CSObject* each : {static_cast<CSObject*>(lower), static_cast<CSObject*>(upper),
                           static_cast<CSObject*>(empty), static_cast<CSObject*>(exactLower),
                           static_cast<CSObject*>(exactUpper), static_cast<CSObject*>(part),
                           static_cast<CSObject*>(longKey)})
        each->release();
}

TEST_F(CSStringTest, CompareTable)
{
    struct Row
    {
        const char* mine;
        const char* theirs;
        // -1 compares the whole strings, other counts at most that many bytes: "abc" and "abd" are
        // equal over 2, and 0 makes any two equal. A null text compares as equal too.
        int count;
        int sign;
    } rows[] = {
        {"abc", "ABC", -1, 0}, {"abc", "abd", -1, -1}, {"abc", "abd", 2, 0}, {"abc", "ab", -1, 1},
        {"ab", "abc", -1, -1}, {"", "", -1, 0},        {"abc", nullptr, -1, 0}, {"abc", "xyz", 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.mine) + " / " + (row.theirs ? row.theirs : "(none)"));
        CSString* string = CSString::newString(row.mine);
        const int result = string->compare(row.theirs, row.count);
        // Only the sign is checked, since the size of the result is no promise.
        EXPECT_EQ((result > 0) - (result < 0), row.sign);
        string->release();
    }
}

TEST_F(CSStringTest, LocateLeftAndRightTable)
{
    struct Row
    {
        const char* text;
        const char* separator;
        // A positive count takes the separators from the start, a negative one from the end. In
        // "a/b/c", 2 finds the one at 3 and -2 the one at 1.
        int count;
        // Not found from the start gives the length, from the end -1. So left() is then the whole
        // text or empty, and right() the reverse.
        int located;
        const char* left;
        // The whole separator is skipped: in "x::y::z" the second one is at 4 and the right part
        // starts at 6.
        const char* right;
    } rows[] = {
        {"a/b/c", "/", 1, 1, "a", "b/c"},
        {"a/b/c", "/", 2, 3, "a/b", "c"},
        {"a/b/c", "/", 3, 5, "a/b/c", ""},
        {"a/b/c", "/", -1, 3, "a/b", "c"},
        {"a/b/c", "/", -2, 1, "a", "b/c"},
        {"a/b/c", "/", -3, -1, "", "a/b/c"},
        {"abc", "/", 1, 3, "abc", ""},
        {"abc", "/", -1, -1, "", "abc"},
        {"a\\b\\", "\\", -1, 3, "a\\b", ""},
        {"x::y::z", "::", 2, 4, "x::y", "z"},
        {"x::y::z", "::", -1, 4, "x::y", "z"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.text) + " " + row.separator + " " + std::to_string(row.count));
        CSString* string = CSString::newString(row.text);
        EXPECT_EQ(string->locate(row.separator, row.count), row.located);
        EXPECT_EQ(text(string->left(row.separator, row.count)), row.left);
        // Not passed to text(), because the pointer is still to be compared with the string.
        CSString* right = string->right(row.separator, row.count);
        EXPECT_EQ(std::string(right->getCString()), row.right);
        // A separator not found from the end gives the string itself.
        EXPECT_EQ(right == string, row.located == -1);
        // Even when it is the string itself, right() gives a reference of its own, so both are
        // released.
        right->release();
        string->release();
    }
}

TEST_F(CSStringTest, PositionsBeyondTheEndAreHarmless)
{
    CSString* string = CSString::newString("Hello");
    // The text has positions 0 to 4. Reading outside them gives 0, and writing there changes
    // nothing.
    EXPECT_EQ(string->charAt(5), 0);
    EXPECT_EQ(string->charAt(-1), 0);
    EXPECT_EQ(string->upperCharAt(1), 'E');
    string->setCharAt(9, 'x');
    EXPECT_STREQ(string->getCString(), "Hello");
    EXPECT_EQ(string->locate(2, 'l'), 2);
    // A start past the end gives the length, the same answer as for a character not found.
    EXPECT_EQ(string->locate(9, 'l'), 5);
    EXPECT_EQ(string->locate(0, "lo"), 3);
    // Goes past the run of 'l' at 2 and 3 to the first other character.
    EXPECT_EQ(string->skip(2, 'l'), 4);
    EXPECT_EQ(string->nextPos(4), 5);
    EXPECT_EQ(string->nextPos(5), 5);
    EXPECT_TRUE(string->startsWith("He"));
    // Only "lo" is left from 3 on, so the longer prefix fails; an empty one matches even past the
    // end.
    EXPECT_FALSE(string->startsWith(3, "lox"));
    EXPECT_TRUE(string->startsWith(99, ""));
    EXPECT_TRUE(string->endsWith("llo"));
    EXPECT_FALSE(string->endsWith("Hello!"));
    EXPECT_TRUE(string->equals("Hello"));
    EXPECT_FALSE(string->equals("Hell"));
    EXPECT_EQ(text(string->substr(3)), "lo");
    EXPECT_EQ(text(string->substr(9)), "");
    EXPECT_EQ(text(string->clone(2)), "He");
    EXPECT_EQ(text(string->concat(", you")), "Hello, you");
    EXPECT_EQ(text(string->toUpper()), "HELLO");
    // Cuts the string itself, while the calls above made new ones. The checks that need "Hello"
    // must come before it.
    string->setLength(2);
    EXPECT_STREQ(string->getCString(), "He");
    // Clones past the end are zero-filled, so their text stays defined.
    CSString* longer = string->clone(0, 4);
    EXPECT_EQ(longer->length(), 4);
    EXPECT_EQ(longer->charAt(3), 0);
    longer->release();
    string->release();

    // With the length given, the zero byte is part of the string and does not end it.
    CSString* bytes = CSString::newString("a\0b", 3);
    EXPECT_EQ(bytes->length(), 3);
    EXPECT_EQ(bytes->charAt(2), 'b');
    bytes->release();
}

TEST_F(CSStringTest, AStringWithoutTextAndPlainObjectsRaise)
{
    CSException caught;
    EXPECT_EQ(csErrorOf([] { CSString::newString(nullptr); }, &caught), CS_ERR_ASSERTION);
    EXPECT_STREQ(caught.getMessage(), "Assertion failed: a string needs a text");
    // An object on the stack goes with its scope, whoever still points to it, so it refuses to be
    // retained.
    CSObject plain;
    EXPECT_EQ(csErrorOf([&] { plain.retain(); }, &caught), CS_ERR_ASSERTION);
    EXPECT_STREQ(caught.getMessage(), "Assertion failed: Non-referenced object cannot be referenced");
    EXPECT_EQ(csErrorOf([&] { plain.getKey(); }, &caught), CS_ERR_NOT_IMPLEMENTED);
    EXPECT_STREQ(caught.getMessage(), "Function CSObject::getKey not implemented");
}

TEST_F(CSStringTest, BuffersGrowByTheLargerOfTheirGrowthAndTheAppendedBytes)
{
    // By default a buffer grows by 20. The first 10 bytes make it 20 large, and the next 10 fill
    // it without growing.
    CSStringBuffer buffer;
    buffer.append("0123456789", 10);
    EXPECT_EQ(buffer.size(), 20u);
    buffer.append("0123456789", 10);
    EXPECT_EQ(buffer.size(), 20u);
    // A full buffer gets exactly one byte for its terminator.
    EXPECT_STREQ(buffer.getCString(), "01234567890123456789");
    EXPECT_EQ(buffer.size(), 21u);
    EXPECT_EQ(buffer.length(), 20u);
    buffer.append(std::string(30, 'x').c_str());
    // 30 bytes are more than the growth of 20, so 21 + 30 = 51. That leaves one free byte, which
    // 'y' takes.
    EXPECT_EQ(buffer.size(), 51u);
    buffer.append('y');
    EXPECT_EQ(buffer.size(), 51u);
    buffer.append('z');
    // The buffer was full and one byte is less than the growth, so 51 + 20 = 71.
    EXPECT_EQ(buffer.size(), 71u);
    buffer.clear();
    EXPECT_EQ(buffer.length(), 0u);
    // clear() drops the text but keeps the memory for the next one.
    EXPECT_EQ(buffer.size(), 71u);
}

} // namespace cslibstringtest
