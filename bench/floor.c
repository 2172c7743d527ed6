/* The floor of any front end that runs its compiler through a batch file:
   create, write and close the file, start the program with posix_spawn,
   wait for it, remove the file. bench/run builds it, linked as TALVEX is
   (the C library shared), and times TALVEX against it.

     floor FILE PROGRAM [ARGUMENT...] */
#include <fcntl.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  char line[4096];
  size_t length = 0;
  for (int i = 2; i < argc; ++i) {
    const size_t size = strlen(argv[i]);
    if (length + size + 3 > sizeof line) return 2;
    memcpy(line + length, argv[i], size);
    length += size;
    line[length++] = i + 1 < argc ? ' ' : '\r';
  }
  line[length++] = '\n';
  const int file = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (file < 0 || write(file, line, length) != (ssize_t)length || close(file) != 0) return 2;
  pid_t child;
  int status;
  if (posix_spawn(&child, argv[2], NULL, NULL, argv + 2, environ) != 0) return 2;
  if (waitpid(child, &status, 0) != child || unlink(argv[1]) != 0) return 2;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}
