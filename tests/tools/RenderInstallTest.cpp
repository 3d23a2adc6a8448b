// scripts/install-renderer.sh puts the renderer and its manual page where the
// installing user finds them: root's under /usr/local (root's PATH never
// holds ~/.local/bin), anyone else's under ~/.local.  Run as a staged install
// (DESTDIR) with a scratch home, so that the test writes nothing outside its
// folder; as root, also as another user.

#include "RenderToolSupport.h"

#include <sys/stat.h>
#include <unistd.h>

namespace
{
const juce::File script (KESTRUNE_INSTALL_RENDERER_SCRIPT);

class RenderInstallTest : public RenderToolTest
{
protected:
    /** Runs the script as the test's user, or through setpriv as another. */
    RenderRun install (const std::vector<std::string>& asOtherUser = {})
    {
        auto command = asOtherUser;
        command.insert (command.end(), { "/bin/bash", script.getFullPathName().toStdString(), KESTRUNE_BUILD_DIR });
        const auto program = command.front();
        command.erase (command.begin());
        return runProgram (program, command, { "DESTDIR=" + pathOf ("stage"), "HOME=" + pathOf ("home") });
    }

    juce::File staged (const juce::String& path) const
    {
        return folder.getChildFile ("stage" + path);
    }

    /** The installed program and page: the built ones, the program executable by all. */
    void expectInstalledBelow (const juce::String& prefix)
    {
        const auto program = staged (prefix + "/bin/kestrune-render");
        const auto page = staged (prefix + "/share/man/man1/kestrune-render.1");
        ASSERT_TRUE (program.existsAsFile()) << program.getFullPathName();
        ASSERT_TRUE (page.existsAsFile()) << page.getFullPathName();

        EXPECT_TRUE (program.hasIdenticalContentTo (juce::File (KESTRUNE_RENDER_PATH)));
        EXPECT_TRUE (page.hasIdenticalContentTo (juce::File (KESTRUNE_MAN_PAGE)));

        struct stat status
        {};
        ASSERT_EQ (::stat (program.getFullPathName().toRawUTF8(), &status), 0);
        EXPECT_EQ (status.st_mode & 0777, 0755u);

        const auto version = runProgram (program.getFullPathName().toStdString(), { "--version" });
        EXPECT_EQ (version.exitCode, 0) << version.standardError;
    }
};
} // namespace

TEST_F (RenderInstallTest, InstallsWhereTheInstallingUserFindsIt)
{
    ASSERT_TRUE (script.existsAsFile()) << script.getFullPathName();
    ASSERT_TRUE (folder.getChildFile ("home").createDirectory());

    const auto run = install();
    ASSERT_EQ (run.exitCode, 0) << run.standardError;

    const auto home = folder.getChildFile ("home").getFullPathName();

    if (runningAsRoot())
    {
        expectInstalledBelow ("/usr/local");
        EXPECT_FALSE (staged (home + "/.local").exists()) << "root's install went to its home folder";
    }
    else
    {
        expectInstalledBelow (home + "/.local");
        EXPECT_FALSE (staged ("/usr/local").exists());
    }
}

TEST_F (RenderInstallTest, AnotherUsersInstallGoesToTheirHome)
{
    const juce::File setpriv ("/usr/bin/setpriv");

    if (! runningAsRoot() || ! setpriv.existsAsFile())
        GTEST_SKIP() << "only root can run the script as another user (with setpriv from util-linux)";

    // The scratch folder becomes nobody's, whom the script then runs as.
    const auto nobody = 65534;
    ASSERT_TRUE (folder.getChildFile ("home").createDirectory());

    for (const auto& path : { folder, folder.getChildFile ("home") })
        ASSERT_EQ (::chown (path.getFullPathName().toRawUTF8(), nobody, nobody), 0);

    const std::vector<std::string> asNobody { setpriv.getFullPathName().toStdString(), "--reuid=65534", "--regid=65534", "--clear-groups" };

    // The build must be one that others may read, as a build in a home folder may not be.
    auto readable = asNobody;
    readable.insert (readable.end(), { "/usr/bin/test", "-r", script.getFullPathName().toStdString(), "-a", "-r", KESTRUNE_RENDER_PATH,
                                       "-a", "-r", KESTRUNE_MAN_PAGE });

    if (runProgram (readable.front(), { readable.begin() + 1, readable.end() }).exitCode != 0)
        GTEST_SKIP() << "another user cannot read the script, the renderer or its page where they are built";

    const auto run = install (asNobody);
    ASSERT_EQ (run.exitCode, 0) << run.standardError;
    expectInstalledBelow (folder.getChildFile ("home").getFullPathName() + "/.local");
    EXPECT_FALSE (staged ("/usr/local").exists()) << "an ordinary user's install went to /usr/local";
}
