// waiting_shell: a shell that runs nothing and opens nothing it is given,
// so that nothing but TALVEX has make.bat open: writes ran.txt in the
// current directory, then ends with status 0 once done.txt is there.
#include <windows.h>

int main() {
  CloseHandle(
      CreateFileA("ran.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  while (GetFileAttributesA("done.txt") == INVALID_FILE_ATTRIBUTES) Sleep(10);
  return 0;
}
