// Sets the system's text size in the Wine session it runs in, as Windows' "make text bigger"
// does: the message, caption, small caption, menu and status fonts at HEIGHT pixels. Kept for
// the session only (not written to the stored settings), so that ending the session undoes it.
//   system_text_size HEIGHT
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <initializer_list>

int wmain(int argc, wchar_t** argv) {
  const int height = argc == 2 ? _wtoi(argv[1]) : 0;
  if (height <= 0) {
    std::fputs("usage: system_text_size HEIGHT (pixels, more than 0)\n", stderr);
    return 2;
  }
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
    std::fprintf(stderr, "the system's fonts could not be read (error %lu)\n", GetLastError());
    return 1;
  }
  for (LOGFONTW* font : {&metrics.lfMessageFont, &metrics.lfCaptionFont,
                         &metrics.lfSmCaptionFont, &metrics.lfMenuFont, &metrics.lfStatusFont}) {
    font->lfHeight = -height;
  }
  if (!SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
    std::fprintf(stderr, "the system's fonts could not be set (error %lu)\n", GetLastError());
    return 1;
  }
  std::printf("text %d px\n", height);
  return 0;
}
