#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/ReportCurrentException.h"
#include "foundation/Utf8.h"
#include "harness/TempDir.h"
#include "support/RecordingAppHost.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>

namespace {

// The global log is pointed at a file in the test's own folder at error level and stopped
// afterwards, so each test reads only its own entries; host records the message boxes and returns
// answer.
class ErrorTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_theLog.SetFilePath(dir.File("Quorb.log"));
        g_theLog.StartLogging(LOG_ERROR);
    }
    void TearDown() override {
        g_theLog.StopLogging();
        g_theLog.SetFilePath({});
    }
    std::string Log() const { return ReadFileBytes(dir.File("Quorb.log")); }
    TempDir dir;
    RecordingAppHost host;
};

// Texts from the message table end in "\r\n". A CMsgError keeps its own final newline, or gets
// "\n" added when it has none. The XSL text appends the code in hex in parentheses, and only the
// first 30 characters of the write error are compared.
TEST_F(ErrorTest, ReportTexts) {
    CReadError corrupt(ERR_FILE_CORRUPT, "f.site", ERR_HERE);
    CError denied(5, ERR_HERE);
    CMsgError ownLine(0x1234567, "already ends\n", ERR_HERE);
    CWriteError write(ERR_INTERNAL, "/x/y", ERR_HERE);
    CXslTransformError xsl(0x80004005, ERR_HERE);

    EXPECT_EQ(corrupt.GetReportText(),
              "Unable to open the file f.site.\nThe file contents are corrupt.\r\n");
    EXPECT_EQ(denied.GetReportText(), "Access is denied.\r\n");
    EXPECT_EQ(ownLine.GetReportText(), "already ends\n");
    EXPECT_EQ(write.GetReportText().substr(0, 30), "Unable to save the file /x/y.\n");
    EXPECT_EQ(xsl.GetErrorText(), "There is a problem with this XSL file. Please choose a "
                                  "different style or export format.\n(80004005)");
    EXPECT_EQ(CMsgError(0x1234567, "no end", ERR_HERE).GetReportText(), "no end\n");
}

TEST_F(ErrorTest, InsertsAreSubstitutedAndMissingOnesStayLiteral) {
    CError rule(ERR_RULE_FILE, ERR_HERE);
    EXPECT_EQ(rule.GetReportText({std::string("a.rules.xml")}),
              "Failed to load the rule file a.rules.xml.\r\n");
    EXPECT_EQ(rule.GetReportText(), "Failed to load the rule file %1.\r\n");
    // %1!d! gives 7 and %2!04x! gives 00ff, while %3 has no insert and stays, %% gives %, and %0x
    // stays literal.
    EXPECT_EQ(FormatMessageInserts("%1!d! of %2!04x! %3 %% %0x", {int64_t{7}, int64_t{255}}),
              "7 of 00ff %3 % %0x");
}

// More than 600 bytes of two-byte characters are cut to 510 or 511 bytes without splitting a
// character.
TEST_F(ErrorTest, LongTextIsCutOnACharacterBoundary) {
    std::string text;
    while (text.size() < 600)
        text += "\xC3\xA9"; // é
    const std::string report = CMsgError(0x1234567, text, ERR_HERE).GetReportText();
    EXPECT_LE(report.size(), 511u);
    EXPECT_GE(report.size(), 510u);
    EXPECT_TRUE(IsValidUtf8(report));
}

// The silent error returns IDCANCEL with no box. The warning shows one box and returns the host's
// answer. Unattended, the internal error returns IDOK, and the box count stays at 1.
TEST_F(ErrorTest, ReportShowsLogsOrStaysSilent) {
    host.answer = IDYES;
    EXPECT_EQ(CSilentError(ERR_HERE).Report(MB_ICONERROR), IDCANCEL);
    EXPECT_TRUE(host.Boxes().empty());

    EXPECT_EQ(CWarning(ERR_REBUILD_DISCARDS, ERR_HERE).Report(MB_YESNO | MB_ICONQUESTION), IDYES);
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0].flags, unsigned(MB_YESNO | MB_ICONQUESTION));

    // Unattended, also when a test switch keeps the run itself from starting.
    host.automap = true;
    host.unitTest = true;
    EXPECT_EQ(CInternalError(ERR_HERE).Report(MB_ICONERROR), IDOK);
    EXPECT_EQ(host.Boxes().size(), 1u);

    const std::string log = Log();
    EXPECT_NE(log.find("************ERROR************######### CError::CError err=0 sev=0"),
              std::string::npos);
    EXPECT_NE(log.find("************ERROR************Cannot complete the operation because of "
                       "an internal error."),
              std::string::npos);
    // The silent report itself writes nothing: only constructions mention code 0.
    EXPECT_EQ(log.find("************ERROR************\n"), std::string::npos);
}

// errno values map to the codes 5, 112 and 2.
TEST_F(ErrorTest, CodesFromSystemErrorsAndOtherExceptions) {
    EXPECT_EQ(CLastError(EACCES, ERR_HERE).GetCode(), 5u);
    EXPECT_EQ(CLastError(ENOSPC, ERR_HERE).GetCode(), 112u);
    EXPECT_EQ(CLastError(ENOENT, ERR_HERE).GetCode(), 2u);

    // The caught exception is turned into a CError, rethrown, and its code read; 1 comes back only
    // when nothing arrives as a CError. A thrown int keeps its value as the code, bad_alloc
    // becomes ERR_NO_MEMORY, and every other foreign type becomes ERR_INTERNAL.
    auto codeOf = [](auto thrower) -> uint32_t {
        try {
            try {
                thrower();
            } catch (...) {
                std::rethrow_exception(CurrentExceptionAsError(ERR_HERE));
            }
        } catch (const CError& e) {
            return e.GetCode();
        }
        return 1;
    };
    EXPECT_EQ(codeOf([] { throw CReadError(38, "x", ERR_HERE); }), 38u);
    EXPECT_EQ(codeOf([] { throw std::bad_alloc(); }), unsigned(ERR_NO_MEMORY));
    EXPECT_EQ(codeOf([] { throw std::out_of_range("idx"); }), unsigned(ERR_INTERNAL));
    EXPECT_EQ(codeOf([] { throw 42; }), 42u);
    EXPECT_EQ(codeOf([] { throw "text"; }), unsigned(ERR_INTERNAL));
    EXPECT_EQ(codeOf([] { throw 1.5; }), unsigned(ERR_INTERNAL));

    try {
        throw CMemFullError::GetSafeError(ERR_HERE);
    } catch (const CError& e) {
        EXPECT_EQ(e.GetCode(), unsigned(ERR_NO_MEMORY));
    }
    EXPECT_EQ(g_memFullError.GetLine(), 74);
}

// The box text takes its inserts from the callback, and the host's answer is returned. A foreign
// exception's box starts with its what() text. A "<where> caught" line is logged only when where
// is given.
TEST_F(ErrorTest, TheCaughtExceptionIsReportedWithItsInsertsAndLoggedUnderItsName) {
    host.answer = IDNO;
    const auto report = [](auto thrower, const char* where) {
        try {
            thrower();
        } catch (...) {
            return ReportCurrentException(ERR_HERE, where, [](const CError& error) {
                return MessageInserts{error.GetCode() == ERR_FILE_MISSING ? "a.htm" : "?"};
            });
        }
        return 0;
    };
    EXPECT_EQ(report([] { throw CError(ERR_FILE_MISSING, ERR_HERE); }, "Op"), IDNO);
    EXPECT_EQ(report([] { throw std::runtime_error("odd"); }, nullptr), IDNO);
    const auto boxes = host.Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].flags, unsigned(MB_ICONERROR));
    EXPECT_NE(boxes[0].text.find("a.htm"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(boxes[1].text.find("odd"), 0u) << "a foreign exception reported by its text";
    const std::string log = Log();
    EXPECT_NE(log.find("Op caught CError "), std::string::npos) << log;
    EXPECT_NE(log.find("ret=" + std::to_string(IDNO)), std::string::npos) << log;
    EXPECT_EQ(log.find("(null) caught"), std::string::npos) << "unnamed: not logged";
}

} // namespace
