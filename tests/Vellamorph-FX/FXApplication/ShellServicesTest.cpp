#include "Vellamorph-FX/FXApplication/ShellServices.h"

#include "Vellamorph-Core/Core/System/StringConversion.h"

#include "tests/Support/LogCapture.h"
#include "tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <pthread.h>
#include <sched.h>
#include <string>

namespace Vellamorph::FXApplication {
namespace {

using TestSupport::TempFolder;

// Sets environment variables for one test and puts them back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        if (old)
            m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_had)
            ::setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }

private:
    std::string m_name, m_old;
    bool m_had = false;
};

TEST(ReportError, WarningUnderTheApplicationSource)
{
    TestSupport::LogCapture log;
    ReportError("Unable to open project file.");
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].level, 1);
    EXPECT_EQ(log.records[0].file, "Vellamorph-FX/FXApplication/Application");
    EXPECT_EQ(log.records[0].message, "Unable to open project file.");
    EXPECT_NE(log.output.find("Vellamorph-FX/FXApplication/Application("), std::string::npos);
    EXPECT_NE(log.output.find("): WARNING: Unable to open project file.\n"), std::string::npos);
}

TEST(UserDataFolder, XdgDataHomeWithTheProductFolderCreated)
{
    TempFolder folder;
    ScopedEnv data("XDG_DATA_HOME", folder.Path().c_str());
    const std::u16string path = GetUserDataFolder();
    std::string expected = folder.Path() + "/Tarvo/";
    for (char& c : expected)
        if (c == '/')
            c = '\\';
    EXPECT_EQ(Core::WideToUtf8(path), expected);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "Tarvo"));
    // A second call finds the folder there.
    EXPECT_EQ(GetUserDataFolder(), path);
}

TEST(UserDataFolder, HomeLocalShareWhenXdgIsUnsetOrRelative)
{
    TempFolder folder;
    ScopedEnv home("HOME", folder.Path().c_str());
    for (const char* xdg : {static_cast<const char*>(nullptr), "relative/data"}) {
        ScopedEnv data("XDG_DATA_HOME", xdg);
        const std::string path = Core::WideToUtf8(GetUserDataFolder());
        EXPECT_NE(path.find("\\.local\\share\\Tarvo\\"), std::string::npos) << path;
        EXPECT_TRUE(std::filesystem::is_directory(folder.Path() + "/.local/share/Tarvo"));
    }
}

TEST(SavedDocumentPath, BesideTheExecutable)
{
    EXPECT_EQ(GetSavedDocumentPathFor(u"/opt/vm/Vellamorph"), u"/opt/vm/savedDocument.script");
    EXPECT_EQ(GetSavedDocumentPathFor(u"C:\\Shows\\Player.exe"), u"C:\\Shows\\savedDocument.script");
    EXPECT_EQ(GetSavedDocumentPathFor(u"Vellamorph"), u"");
    EXPECT_EQ(GetSavedDocumentPathFor(u""), u"");
    const std::u16string exe = GetExecutablePath();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(GetSavedDocumentPath(), GetSavedDocumentPathFor(exe));
}

TEST(RunningExecutable, OnlyTheSameFile)
{
    EXPECT_TRUE(IsRunningExecutable(GetExecutablePath()));
    TempFolder folder;
    const std::string copy = folder / "copy";
    std::filesystem::copy_file(Core::WideToUtf8(GetExecutablePath()), copy);
    EXPECT_FALSE(IsRunningExecutable(Core::Utf8ToWide(copy)));
    EXPECT_FALSE(IsRunningExecutable(u"/nonexistent/file"));
    // A link to the executable is the executable.
    const std::string link = folder / "link";
    std::filesystem::create_symlink(Core::WideToUtf8(GetExecutablePath()), link);
    EXPECT_TRUE(IsRunningExecutable(Core::Utf8ToWide(link)));
}

TEST(PinToFirstProcessor, RunsOnTheLowestAllowedProcessor)
{
    cpu_set_t before;
    ASSERT_EQ(::sched_getaffinity(0, sizeof(before), &before), 0);
    EXPECT_TRUE(PinToFirstProcessor());
    cpu_set_t after;
    ASSERT_EQ(::pthread_getaffinity_np(::pthread_self(), sizeof(after), &after), 0);
    EXPECT_EQ(CPU_COUNT(&after), 1);
    int lowest = 0;
    while (!CPU_ISSET(lowest, &before))
        ++lowest;
    EXPECT_TRUE(CPU_ISSET(lowest, &after));
    ::pthread_setaffinity_np(::pthread_self(), sizeof(before), &before);
}

} // namespace
} // namespace Vellamorph::FXApplication
