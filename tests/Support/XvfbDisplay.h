#pragma once
// Tests that must see what a window shows start their own X server: Xvfb on a display
// number it picks itself, killed when the object goes. Start it before the first window is
// made (the window system chooses its driver once per process). Screenshots go through
// ImageMagick's import, read back as binary PPM.
#include "Platform/Window/NativeWindow.h"

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Vellamorph::TestSupport {

class XvfbDisplay {
public:
    XvfbDisplay() = default;
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;
    ~XvfbDisplay() { Stop(); }

    // Starts Xvfb and points DISPLAY at it; false with a reason when it cannot run.
    bool Start(std::string& reason)
    {
        if (access("/usr/bin/Xvfb", X_OK) != 0) {
            reason = "Xvfb is not installed (package xvfb, scripts/setup)";
            return false;
        }
        int fds[2];
        if (pipe(fds) != 0) {
            reason = "pipe failed";
            return false;
        }
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {"/usr/bin/Xvfb", "-displayfd", fd, "-screen", "0", "320x240x24",
                                         "-nolisten", "tcp", "-noreset"};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0) {
            close(fds[0]);
            m_pid = -1;
            reason = "Xvfb could not be started";
            return false;
        }
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty()) {
            Stop();
            reason = "Xvfb did not report a display";
            return false;
        }
        m_display = ":" + number;
        setenv("DISPLAY", m_display.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
        return true;
    }

    void Stop()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
    }

    const std::string& Display() const { return m_display; }

    // The whole screen as RGB rows (width x height x 3); empty when import fails.
    static std::vector<uint8_t> Screenshot(int& width, int& height)
    {
        width = height = 0;
        std::vector<uint8_t> rgb;
        FILE* pipe = popen("import -window root -depth 8 ppm:- 2>/dev/null", "r");
        if (!pipe)
            return rgb;
        std::vector<uint8_t> data;
        uint8_t buffer[65536];
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
            data.insert(data.end(), buffer, buffer + n);
        pclose(pipe);
        // P6 header: magic, width, height, maximum, one whitespace byte, then the samples.
        size_t pos = 0;
        auto token = [&]() {
            std::string t;
            while (pos < data.size() && (std::isspace(data[pos]) || data[pos] == '#')) {
                if (data[pos] == '#')
                    while (pos < data.size() && data[pos] != '\n')
                        ++pos;
                else
                    ++pos;
            }
            while (pos < data.size() && !std::isspace(data[pos]))
                t += char(data[pos++]);
            return t;
        };
        if (token() != "P6")
            return rgb;
        const int w = std::atoi(token().c_str());
        const int h = std::atoi(token().c_str());
        const int maximum = std::atoi(token().c_str());
        ++pos;
        if (w <= 0 || h <= 0 || maximum != 255 || data.size() < pos + size_t(w) * size_t(h) * 3)
            return rgb;
        rgb.assign(data.begin() + long(pos), data.begin() + long(pos + size_t(w) * size_t(h) * 3));
        width = w;
        height = h;
        return rgb;
    }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

} // namespace Vellamorph::TestSupport
