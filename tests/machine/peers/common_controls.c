/* A Windows program for peer tests: prints the file of the common controls
   library Wine loads for it, which its manifest chooses. */
#include <stdio.h>
#include <windows.h>

int wmain(void) {
  char path[MAX_PATH];
  HMODULE controls = LoadLibraryW(L"comctl32.dll");
  if (!controls || !GetModuleFileNameA(controls, path, sizeof path)) {
    printf("error %lu\n", GetLastError());
    return 1;
  }
  printf("%s\n", path);
  return 0;
}
