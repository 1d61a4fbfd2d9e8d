/* X helper of the idle benchmark, never part of the program. Without a window manager (a bare
 * Xvfb):
 *   x_helper focus   maps a small window and gives it the input focus, so that another window
 *                    loses it;
 *   x_helper move    moves the pointer back and forth over the middle of the screen five times
 *                    a second, as a hand on the mouse would.
 * Prints "ready" once in effect, then runs until killed. */
#include <X11/Xlib.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static int take_focus(Display *display) {
  Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 64, 64, 0, 0, 0);
  XMapRaised(display, window);
  XSync(display, False);
  /* The window must be viewable before it can take the focus. */
  for (int tries = 0; tries < 100; ++tries) {
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    if (attributes.map_state == IsViewable) break;
    usleep(10000);
  }
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  XSync(display, False);
  printf("ready\n");
  fflush(stdout);
  for (;;) pause();
}

static int move_pointer(Display *display) {
  Window root = DefaultRootWindow(display);
  printf("ready\n");
  fflush(stdout);
  for (int step = 0;; ++step) {
    XWarpPointer(display, None, root, 0, 0, 0, 0, 500 + (step % 2) * 40, 400);
    XFlush(display);
    usleep(200000);
  }
}

int main(int argc, char **argv) {
  if (argc != 2 || (strcmp(argv[1], "focus") != 0 && strcmp(argv[1], "move") != 0)) {
    fprintf(stderr, "usage: x_helper focus|move\n");
    return 2;
  }
  Display *display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "x_helper: cannot open the display\n");
    return 1;
  }
  return strcmp(argv[1], "focus") == 0 ? take_focus(display) : move_pointer(display);
}
