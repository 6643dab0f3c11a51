/* Logs every update of an X screen: one line per damage report on the root
 * window, with the CLOCK_MONOTONIC time in ms and the brightness (0-255) of
 * the pixel at the centre of the screen. Used by smooth.sh to time the
 * pictures a player puts on screen, whatever the player.
 *
 *   screenwatch SECONDS > log
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <stdio.h>
#include <stdlib.h>
#include <sys/select.h>
#include <time.h>

static double now_ms(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

int main(int argc, char **argv)
{
    const double seconds = argc > 1 ? atof(argv[1]) : 30;
    Display *dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "screenwatch: no display\n");
        return 1;
    }
    int event_base, error_base;
    if (!XDamageQueryExtension(dpy, &event_base, &error_base)) {
        fprintf(stderr, "screenwatch: no DAMAGE extension\n");
        return 1;
    }
    Window root = DefaultRootWindow(dpy);
    XWindowAttributes attributes;
    XGetWindowAttributes(dpy, root, &attributes);
    const int cx = attributes.width / 2, cy = attributes.height / 2;
    Damage damage = XDamageCreate(dpy, root, XDamageReportNonEmpty);
    const double end = now_ms() + seconds * 1e3;
    const int fd = ConnectionNumber(dpy);
    while (now_ms() < end) {
        /* Wait for the server at most 100 ms at a time, so that a screen
         * that stopped changing does not keep this running. */
        if (!XPending(dpy)) {
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(fd, &readable);
            struct timeval timeout = {0, 100000};
            select(fd + 1, &readable, NULL, NULL, &timeout);
            if (!XPending(dpy))
                continue;
        }
        XEvent event;
        XNextEvent(dpy, &event);
        if (event.type != event_base + XDamageNotify)
            continue;
        const double t = now_ms();
        XDamageSubtract(dpy, damage, None, None);
        XImage *image = XGetImage(dpy, root, cx, cy, 1, 1, AllPlanes, ZPixmap);
        int brightness = -1;
        if (image) {
            const unsigned long p = XGetPixel(image, 0, 0);
            brightness = (int)(((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255)) / 3;
            XDestroyImage(image);
        }
        printf("%.3f %d\n", t, brightness);
        fflush(stdout);
    }
    XCloseDisplay(dpy);
    return 0;
}
