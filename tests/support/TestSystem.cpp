/*
 * Gives the tests their Linux means of changing the environment, reading memory figures, making
 * unique folders and running programs. A program run goes through files: the child writes its two
 * output streams into a new folder from MakeUniqueFolder, and the parent waits for it, reads both
 * files back and removes them. Files, unlike pipes, cannot fill up and stall the child while the
 * parent waits.
 */
#include "TestSystem.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>


const bool kOnWindows = false;

void SetEnvironment(const std::string& name, const std::string& value, bool replace) {
  setenv(name.c_str(), value.c_str(), replace ? 1 : 0);
}

void UnsetEnvironment(const std::string& name) { unsetenv(name.c_str()); }

const char* const kCharacterDevice = "/dev/null";

size_t AllocatedBytes(void* block) { return malloc_usable_size(block); }

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's count of heap bytes in use (its header is not installed with every compiler).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

size_t HeapBytesInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

// The first two numbers in statm are the total and the resident size, both in pages, so 2500
// resident pages of 4096 bytes give 10240000.
size_t ResidentBytes() {
  long pages = 0, resident = 0;
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) return 0;
  if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(statm);
  return size_t(resident) * size_t(sysconf(_SC_PAGESIZE));
}

std::string MakeUniqueFolder(const std::string& prefix) {
  // mkdtemp overwrites the six X's in place, so the string must be this function's own and is
  // itself the result.
  std::string pattern = prefix + "XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

namespace {

std::string ReadAndRemove(const std::string& path) {
  std::string text;
  {
    std::ifstream in(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  unlink(path.c_str());
  return text;
}

}  // namespace

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& folder,
                      const std::vector<std::pair<std::string, std::optional<std::string>>>& environment) {
  const std::string outputs = MakeUniqueFolder("/tmp/darorad-run-");
  const std::string out = outputs + "/out", err = outputs + "/err";
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // The child's environment is made here: after fork only async-signal-safe calls may run.
  std::vector<std::string> variables;
  for (char** entry = environ; *entry; ++entry) {
    const std::string variable = *entry;
    const std::string name = variable.substr(0, variable.find('='));
    // A changed variable is left out here whether it gets a new value or none; the next loop adds
    // back only those with a value.
    bool changed = false;
    for (const auto& change : environment) changed = changed || change.first == name;
    if (!changed) variables.push_back(variable);
  }
  for (const auto& [name, value] : environment)
    if (value) variables.push_back(name + "=" + *value);
  // The pointers are taken once `variables` is complete, since a later push_back could move the
  // strings.
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("cannot start " + program);
  if (child == 0) {
    const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // 127 is the shell's status for a command that cannot be run. _exit skips the exit handlers
    // and stream buffers copied from the parent.
    if (outFd < 0 || errFd < 0 || dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0 || chdir(folder.c_str()) != 0) _exit(127);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  int status = 0;
  // A signal can interrupt the wait, which is then repeated.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // Braces evaluate left to right, and both files are gone before rmdir, which takes only an empty
  // folder.
  ProgramRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAndRemove(out), ReadAndRemove(err)};
  rmdir(outputs.c_str());
  return run;
}
