// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/listfile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fileerror.h"
#include "platform/files.h"
#include "platform/text.h"
#include "tests/support/fixtures.h"

namespace hranovo {
namespace {

using Messages = std::vector<std::string>;
using namespace std::string_literals;

// Checks both directions between a list file's bytes and the list in memory: loading with its
// messages, and formatting and saving. Text and byte cases call the formatters, upst and
// load_list_bytes directly, without a file; the ListFileTest cases go through savedata and
// loaddata2 on a file in a scratch directory. Table cases pass through expect_loads, which
// compares the whole result of a load. The constant below is a std::string because a string_view
// does not convert implicitly to the elements of Messages.
const std::string kFirstLine(kFirstLineMessage);

// The texts that every other test takes from these formatters.
TEST(ListMessages, AreTheProgramsOwnTexts) {
  EXPECT_EQ(kFirstLine, "Soubor MUSÍ začínat lokátorem JN99JM");
  EXPECT_EQ(line_message(1, "JN99JM"),
            "Na řádku : 1 nenavazuje lokátor [JN99JM] na lokátor předchozí");
  EXPECT_EQ(line_message(12, "JN99J\xE8"),
            "Na řádku : 12 nenavazuje lokátor [JN99Jč] na lokátor předchozí")
      << "the line's Windows-1250 bytes shown as their characters";
  EXPECT_EQ(line_message(2, ""), "Na řádku : 2 nenavazuje lokátor [] na lokátor předchozí");
  EXPECT_EQ(line_message(3, "JN99\tN\x1b[2J"),
            "Na řádku : 3 nenavazuje lokátor [JN99\\x09N\\x1B[2J] na lokátor předchozí")
      << "control characters escaped";
  // The locator takes six of the kShownLineLength characters shown, so that many less six of the
  // Q's remain before the ellipsis.
  EXPECT_EQ(line_message(4, "JN99JM" + std::string(1 << 20, 'Q')),
            "Na řádku : 4 nenavazuje lokátor [JN99JM" + std::string(kShownLineLength - 6, 'Q') +
                "…] na lokátor předchozí")
      << "a long line cut";
  EXPECT_EQ(summary_message(2), "Celkem chyb : 2, tento soubor nelze použít.");
}

TEST(Upst, OnlyAsciiLettersChange) {
  EXPECT_EQ(upst("jn99jm"), "JN99JM");
  // The last three characters border the letter ranges: { follows z, ` precedes a and @ precedes
  // A. A range check off by one would change one of them.
  EXPECT_EQ(upst("aZz{`@"), "AZZ{`@");
  EXPECT_EQ(upst("\xE8\xE1x"), "\xE8\xE1X") << "letters with diacritics stay";
  EXPECT_EQ(upst(""), "");
  // The s suffix keeps the NUL and what follows it in the string; upst goes by length, so the b
  // after the NUL is changed too.
  EXPECT_EQ(upst("a\0b"s), "A\0B"s);
}

TEST(FormatList, EveryEntryEndsInCrLf) {
  EXPECT_EQ(format_list({"JN99JM"}), "JN99JM\r\n");
  // An empty entry still gets its CR LF, and the byte E8 is written as it is, not turned into
  // UTF-8.
  EXPECT_EQ(format_list({"JN99JM", "", "JN99JN\xE8"}), "JN99JM\r\n\r\nJN99JN\xE8\r\n");
  EXPECT_EQ(format_list({}), "");
}

// A list file's bytes and what loading them shows and keeps: any message makes the list unusable.
struct LoadCase {
  const char* name;
  std::string bytes;
  // The complete list, summary included; leaving it empty also states that the list must be
  // usable.
  Messages messages;
  // The lines after upper-casing. Faulty lines belong here too, since checking reports them but
  // does not remove them.
  std::vector<std::string> list;
};

// Expects error to be ok even for faulty lines: faults are told through messages and usable, while
// error is for bytes refused as a whole. EXPECT rather than ASSERT lets the remaining fields and
// cases still be compared.
void expect_loads(const LoadCase& c) {
  const Loaded loaded = load_list_bytes(c.bytes);
  EXPECT_EQ(loaded.messages, c.messages) << c.name;
  EXPECT_EQ(loaded.usable, c.messages.empty()) << c.name;
  EXPECT_TRUE(loaded.error.ok()) << c.name;
  EXPECT_EQ(loaded.list, c.list) << c.name;
}

// Loading a list file's bytes: the messages in order, whether the list is usable, the list kept.
TEST(LoadList, MessagesInFileOrder) {
  const LoadCase cases[] = {
      {"start alone", "JN99JM\r\n", {}, {"JN99JM"}},
      {"lower case after the start",
       "JN99JM\r\nJN99JN\r\njn99jo\r\n",
       {},
       {"JN99JM", "JN99JN", "JN99JO"}},
      {"a repeated line touches itself",
       "JN99JM\nJN99JM\nJN99JN",
       {},
       {"JN99JM", "JN99JM", "JN99JN"}},
      {"longer line tested by its first six", "JN99JM;note\r\n", {}, {"JN99JM;NOTE"}},
      {"lower-case first line",
       "jn99jm\r\n",
       {kFirstLine, line_message(1, "JN99JM"), summary_message(2)},
       {"JN99JM"}},
      {"first line touching the start",
       "JN99KM\r\n",
       {kFirstLine, line_message(1, "JN99KM"), summary_message(2)},
       {"JN99KM"}},
      {"a stray line costs two faults",
       "JN99JM\r\nJN99JN\r\nJN99JX\r\nJN99JO\r\n",
       {line_message(3, "JN99JX"), line_message(4, "JN99JO"), summary_message(2)},
       {"JN99JM", "JN99JN", "JN99JX", "JN99JO"}},
      {"empty and short lines are faults",
       "JN99JM\r\n\r\nJN99J\r\n",
       {line_message(2, ""), line_message(3, "JN99J"), summary_message(2)},
       {"JN99JM", "", "JN99J"}},
      {"text after a NUL is ignored", "JN99JM\r\nJN99JN\0JN99JX\r\n"s, {}, {"JN99JM", "JN99JN"}},
      {"lone CR line ends", "JN99JM\rJN99JN\r", {}, {"JN99JM", "JN99JN"}},
      {"LF CR leaves an empty line",
       "JN99JM\n\rJN99JN",
       {line_message(2, ""), line_message(3, "JN99JN"), summary_message(2)},
       {"JN99JM", "", "JN99JN"}},
      {"Windows-1250 bytes shown as their characters",
       "JN99JM\r\nJN99J\xE8\r\n",
       {line_message(2, "JN99J\xE8"), summary_message(1)},
       {"JN99JM", "JN99J\xE8"}},
      {"markup stays literal",
       "JN99JM\r\n<b>x</b>\r\n",
       {line_message(2, "<B>X</B>"), summary_message(1)},
       {"JN99JM", "<B>X</B>"}},
  };
  for (const LoadCase& c : cases) expect_loads(c);
}

// Lines close to the six characters and CR LF that every save writes.
TEST(LoadList, LinesNearTheUsualSixCharactersAndCrLf) {
  const LoadCase cases[] = {
      {"lower case", "JN99JM\r\njn99jn\r\n", {}, {"JN99JM", "JN99JN"}},
      {"seven characters", "JN99JM\r\nJN99JNx\r\n", {}, {"JN99JM", "JN99JNX"}},
      {"CR without LF", "JN99JM\r\nJN99JN\rJN99JO\r\n", {}, {"JN99JM", "JN99JN", "JN99JO"}},
      {"last line without a line end", "JN99JM\r\nJN99JN", {}, {"JN99JM", "JN99JN"}},
      {"last line ending in CR", "JN99JM\r\nJN99JN\r", {}, {"JN99JM", "JN99JN"}},
      {"NUL inside the line",
       "JN99JM\r\nJN\0"
       "99JN\r\nJN99JO\r\n"s,
       {line_message(2, "JN"), summary_message(1)},
       {"JN99JM", "JN"}},
      {"NUL after a line", "JN99JM\r\nJN99JN\r\n\0JN99JX\r\n"s, {}, {"JN99JM", "JN99JN"}},
      {"a tab, shown escaped as every control character",
       "JN99JM\r\nJN99\tN\r\n",
       {line_message(2, "JN99\tN"), summary_message(1)},
       {"JN99JM", "JN99\tN"}},
      {"Windows-1250 letters stay as they are",
       "JN99JM\r\nJN99J\xE1\r\n",
       {line_message(2, "JN99J\xE1"), summary_message(1)},
       {"JN99JM", "JN99J\xE1"}},
      {"usual lines after others",
       "JN99JM\nJN99JN\njn99jo\r\nJN99JP\r\n",
       {},
       {"JN99JM", "JN99JN", "JN99JO", "JN99JP"}},
  };
  for (const LoadCase& c : cases) expect_loads(c);
}

// Any byte in any place of a line: the line loads alike whether it ends in CR LF or in LF alone.
// Only a CR is left out: in the last place it would make one line end with the LF after it.
TEST(LoadList, EveryByteInEveryPlaceLoadsAsWithLfAlone) {
  // The varied line stands in the middle, so a changed byte can affect both its own check and that
  // of JN99JO after it. Six places with 255 bytes each give 1530 pairs of loads.
  for (std::size_t place = 0; place < 6; ++place) {
    for (int byte = 0; byte < 256; ++byte) {
      if (byte == '\r') continue;
      std::string line = "JN99JN";
      // Byte 0 ends the text early and LF splits the line in two; neither is left out, because
      // both forms of the file must be cut alike.
      line[place] = static_cast<char>(byte);
      const std::string crlf = list_file_bytes({"JN99JM", line, "JN99JO"});
      const std::string lf = "JN99JM\n" + line + "\nJN99JO\n";
      const Loaded from_crlf = load_list_bytes(crlf);
      const Loaded from_lf = load_list_bytes(lf);
      // ASSERT stops at the first differing pair, so that one defect does not print a failure for
      // hundreds of bytes.
      ASSERT_EQ(from_crlf.list, from_lf.list) << "byte " << byte << " in place " << place + 1;
      ASSERT_EQ(from_crlf.messages, from_lf.messages)
          << "byte " << byte << " in place " << place + 1;
    }
  }
}

TEST(LoadList, AFileWithoutLinesIsOneFaultAndKeepsTheStart) {
  // The second input has text, but it starts with a NUL, and what follows a NUL is ignored, so it
  // has no lines either.
  for (const std::string& bytes : {""s, "\0JN99JM\r\n"s}) {
    const Loaded loaded = load_list_bytes(bytes);
    EXPECT_EQ(loaded.messages, (Messages{kFirstLine, summary_message(1)}))
        << testing::PrintToString(bytes);
    EXPECT_FALSE(loaded.usable);
    EXPECT_EQ(loaded.list, (BorderList{"JN99JM"}));
  }
}

TEST(LoadList, LineEndVariantsLoadAlike) {
  // The last entry mixes line ends within one file and leaves its last line without any.
  const std::vector<std::string> files = {
      "JN99JM\r\nJN99JN\r\nJN99JO\r\n",
      "JN99JM\nJN99JN\nJN99JO\n",
      "JN99JM\rJN99JN\rJN99JO\r",
      "JN99JM\r\nJN99JN\nJN99JO",
  };
  for (const std::string& bytes : files) {
    const Loaded loaded = load_list_bytes(bytes);
    EXPECT_EQ(loaded.list, (BorderList{"JN99JM", "JN99JN", "JN99JO"}))
        << testing::PrintToString(bytes);
    EXPECT_TRUE(loaded.messages.empty());
  }
}

class ListFileTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no test works on a path in a
  // directory that could not be made.
  void SetUp() override { ASSERT_TRUE(scratch_.ok()); }

  std::string contents() const { return file_contents(path_); }

  // Must stay declared before path_: members are initialised in declaration order, and path_ is
  // built from scratch_.
  ScratchDir scratch_;
  std::string path_ = scratch_.file("zapiscl6.v6m");
};

TEST_F(ListFileTest, SaveThenLoadRoundTripsByteForByte) {
  // Holds a repeated JN99KO, which must survive as two lines, and steps such as JN99JN to JN99KO,
  // where both last letters change by one and the locators still touch.
  const BorderList list{"JN99JM", "JN99JN", "JN99KO", "JN99KO", "JN99LP"};
  ASSERT_TRUE(savedata(list, path_).ok());
  EXPECT_EQ(contents(), "JN99JM\r\nJN99JN\r\nJN99KO\r\nJN99KO\r\nJN99LP\r\n");

  const Loaded loaded = loaddata2(path_);
  ASSERT_TRUE(loaded.error.ok());
  EXPECT_EQ(loaded.list, list);
  EXPECT_TRUE(loaded.messages.empty());
  EXPECT_TRUE(loaded.usable);
}

TEST_F(ListFileTest, StartLocatorAloneIsEightBytes) {
  ASSERT_TRUE(savedata({"JN99JM"}, path_).ok());
  // Six characters of the locator and two of CR LF make the eight bytes.
  EXPECT_EQ(contents(), "JN99JM\r\n");
}

TEST_F(ListFileTest, FaultyFileIsLeftAsItWas) {
  // Lower case makes the first line a fault, and the lone LF differs from what savedata writes, so
  // any rewriting during the load would show in the contents.
  write_file(path_, "jn99jm\n");
  const Loaded loaded = loaddata2(path_);
  // The file was read, so error stays ok; only usable tells the caller not to go on.
  ASSERT_TRUE(loaded.error.ok());
  EXPECT_FALSE(loaded.usable);
  EXPECT_EQ(contents(), "jn99jm\n");
}

TEST_F(ListFileTest, UnreadableFileGivesTheStartNotUsable) {
  // A directory under the file's name makes reading fail with EISDIR whoever runs the test; taking
  // away read permission would not stop the superuser.
  std::filesystem::create_directory(fs_path(path_));
  const Loaded loaded = loaddata2(path_);
  EXPECT_EQ(loaded.error.text(), file_error(FileAction::kOpen, path_, EISDIR).text());
  EXPECT_EQ(loaded.list, (BorderList{"JN99JM"}));
  // A refused load carries its reason in error alone; no line was checked, so there is nothing to
  // report.
  EXPECT_TRUE(loaded.messages.empty());
  EXPECT_FALSE(loaded.usable) << "so that the unread file is never replaced by a save";
}

TEST_F(ListFileTest, FailedSaveKeepsTheOldFileAndTheList) {
  // Creates path_ as a regular file, which both blocks the path below it and supplies the old
  // contents compared at the end.
  ASSERT_TRUE(savedata({"JN99JM"}, path_).ok());
  const std::string blocked = path_ + "/zapiscl6.v6m";  // parent is a regular file
  const BorderList list{"JN99JM", "JN99JN"};
  const Status status = savedata(list, blocked);
  // The error names the path that was asked for, with ENOTDIR because a regular file stands where
  // a folder is needed.
  EXPECT_EQ(status.text(), file_error(FileAction::kCreate, blocked, ENOTDIR).text());
  EXPECT_EQ(contents(), "JN99JM\r\n");
  EXPECT_EQ(list, (BorderList{"JN99JM", "JN99JN"}));
}

}  // namespace
}  // namespace hranovo
