// Starts a program and times its first frame as a player sees it: the first moment one of its
// top-level windows holds two distinct pixel values, looked at after every X damage event.
// The program is killed at that moment and its resource use read, so the figures cover
// exactly the start-up. Prints one line of key=value figures; asserts nothing.
//   first_frame [--timeout-ms N] program args...      (DISPLAY names the X server)
//   first_frame --hash WINDOW                          a hash of a window's pixels, to check
//                                                      that a scripted move changed the picture
//   first_frame --ppm WINDOW > FILE.ppm                the window's pixels, to look at

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

double nowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

int ignoreErrors(Display*, XErrorEvent*) {
    return 0;  // a window may go away between an event and the look at it
}

// Whether the window's pixels hold two distinct colours.
bool hasTwoColours(Display* display, Window window) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable ||
        attributes.width <= 0 || attributes.height <= 0) {
        return false;
    }
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    bool isTwo = false;
    const unsigned long first = XGetPixel(image, 0, 0) & 0xFFFFFF;
    for (int y = 0; y < image->height && !isTwo; ++y) {
        if (image->bits_per_pixel == 32) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(image->data + y * image->bytes_per_line);
            for (int x = 0; x < image->width; ++x) {
                if ((row[x] & 0xFFFFFF) != first) {
                    isTwo = true;
                    break;
                }
            }
        } else {
            for (int x = 0; x < image->width; ++x) {
                if ((XGetPixel(image, x, y) & 0xFFFFFF) != first) {
                    isTwo = true;
                    break;
                }
            }
        }
    }
    XDestroyImage(image);
    return isTwo;
}

// FNV-1a over the window's pixels, or the pixels as a PPM picture.
int printPixels(Display* display, Window window, bool isPicture) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) {
        std::fprintf(stderr, "first_frame: no window %lu\n", window);
        return 1;
    }
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        std::fprintf(stderr, "first_frame: cannot read window %lu\n", window);
        return 1;
    }
    std::uint64_t hash = 1469598103934665603ull;
    if (isPicture) {
        std::printf("P6\n%d %d\n255\n", image->width, image->height);
    }
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y) & 0xFFFFFF;
            hash = (hash ^ pixel) * 1099511628211ull;
            if (isPicture) {
                std::putchar(static_cast<int>(pixel >> 16));
                std::putchar(static_cast<int>((pixel >> 8) & 0xFF));
                std::putchar(static_cast<int>(pixel & 0xFF));
            }
        }
    }
    XDestroyImage(image);
    if (!isPicture) {
        std::printf("%016llx\n", static_cast<unsigned long long>(hash));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    double timeoutMs = 10000;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--timeout-ms") == 0) {
        timeoutMs = std::atof(argv[2]);
        first = 3;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: %s [--timeout-ms N] program args...\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "first_frame: cannot open the X display\n");
        return 1;
    }
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "first_frame: the X server has no DAMAGE extension\n");
        return 1;
    }
    if (argc == 3 && (std::strcmp(argv[1], "--hash") == 0 || std::strcmp(argv[1], "--ppm") == 0)) {
        return printPixels(display, static_cast<Window>(std::strtoul(argv[2], nullptr, 0)),
                           std::strcmp(argv[1], "--ppm") == 0);
    }
    XSetErrorHandler(ignoreErrors);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const double start = nowMs();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[first], argv + first);
        std::perror(argv[first]);
        _exit(127);
    }
    std::map<Window, Damage> watched;
    double frameMs = -1;
    while (frameMs < 0) {
        const double left = start + timeoutMs - nowMs();
        int status = 0;
        if (left <= 0 || waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "first_frame: no frame from %s\n", argv[first]);
            kill(child, SIGKILL);
            return 1;
        }
        if (XPending(display) == 0) {
            pollfd fd{ConnectionNumber(display), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(std::min(left, 50.0)));
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        Window look = 0;
        if (event.type == MapNotify && event.xmap.event == root) {
            const Window w = event.xmap.window;
            if (!watched.contains(w)) {
                watched[w] = XDamageCreate(display, w, XDamageReportNonEmpty);
            }
            look = w;
        } else if (event.type == damageEvent + XDamageNotify) {
            const auto& notice = reinterpret_cast<const XDamageNotifyEvent&>(event);
            XDamageSubtract(display, notice.damage, None, None);
            look = notice.drawable;
        }
        if (look != 0 && hasTwoColours(display, look)) {
            frameMs = nowMs() - start;
        }
    }
    kill(child, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    std::printf("first_frame_ms=%.1f cpu_ms=%.1f user_ms=%.1f sys_ms=%.1f maxrss_kb=%ld\n", frameMs,
                ms(usage.ru_utime) + ms(usage.ru_stime), ms(usage.ru_utime), ms(usage.ru_stime),
                usage.ru_maxrss);
    XCloseDisplay(display);
    return 0;
}
