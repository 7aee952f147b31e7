/* Stands in for the one part of a window manager that Wine waits for: the WM_STATE property.
 * With no window manager on the display, Wine waits 2 s (and then gives up) every time it hides
 * a window with a caption, for the state a window manager would have set when the window was
 * shown. This sets WM_STATE to NormalState on each top-level window when it is mapped and
 * removes it when the window is unmapped. It moves, frames and focuses nothing.
 *   wm_state    (on $DISPLAY, until the display goes away) */
#include <X11/Xlib.h>

static int IgnoreErrors(Display* display, XErrorEvent* error) {
  (void)display;
  (void)error; /* a window gone before its state was set */
  return 0;
}

static void SetNormalState(Display* display, Window window, Atom wmState) {
  long state[2] = {1 /* NormalState */, None};
  XChangeProperty(display, window, wmState, wmState, 32, PropModeReplace,
                  (unsigned char*)state, 2);
  XFlush(display);
}

int main(void) {
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) return 1;
  XSetErrorHandler(IgnoreErrors);
  const Window root = DefaultRootWindow(display);
  const Atom wmState = XInternAtom(display, "WM_STATE", False);
  XSelectInput(display, root, SubstructureNotifyMask);

  Window rootReturn, parent, *children = NULL;
  unsigned int count = 0;
  if (XQueryTree(display, root, &rootReturn, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(display, children[i], &attributes) &&
          attributes.map_state == IsViewable && !attributes.override_redirect) {
        SetNormalState(display, children[i], wmState);
      }
    }
    if (children != NULL) XFree(children);
  }

  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapNotify && event.xmap.event == root && !event.xmap.override_redirect) {
      SetNormalState(display, event.xmap.window, wmState);
    } else if (event.type == UnmapNotify && event.xunmap.event == root) {
      XDeleteProperty(display, event.xunmap.window, wmState);
      XFlush(display);
    }
  }
}
