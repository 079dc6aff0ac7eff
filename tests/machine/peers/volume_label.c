/* A Windows program for peer tests: prints the label Wine reports for a
   drive's root folder, as "[label]" in UTF-8, or "error N". */
#include <stdio.h>
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
  wchar_t label[MAX_PATH + 1] = {0};
  char utf8[4 * (MAX_PATH + 1)];
  if (argc < 2) return 2;
  if (!GetVolumeInformationW(argv[1], label, MAX_PATH + 1, NULL, NULL, NULL, NULL, 0)) {
    printf("error %lu\n", GetLastError());
    return 1;
  }
  WideCharToMultiByte(CP_UTF8, 0, label, -1, utf8, sizeof utf8, NULL, NULL);
  printf("[%s]\n", utf8);
  return 0;
}
