// Whole runs of the program under pressure, as users meet it: file names that make has
// to read back, a file-size limit, signals in the middle of a run, and two runs of one
// source at once. Each output is replaced whole, so none of them ever shows half a file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "read_file.h"

namespace {

namespace fs = std::filesystem;

using e2e::read_file;

// A directory of its own for the current test, removed afterwards unless the test failed.
class Workspace {
 public:
  Workspace() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("hd61700-pressure-" + std::to_string(getpid()) + "-" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;
  ~Workspace() {
    if (!testing::Test::HasFailure()) fs::remove_all(dir_);
  }

  const fs::path& dir() const { return dir_; }
  void write(const std::string& name, const std::string& content) const {
    fs::create_directories((dir_ / name).parent_path());
    std::ofstream(dir_ / name, std::ios::binary) << content;
  }
  std::string read(const std::string& name) const { return read_file(dir_ / name); }
  // Every file under the directory, by relative name.
  std::map<std::string, std::string> files() const {
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
      if (!entry.is_directory()) {
        found[fs::relative(entry.path(), dir_).generic_string()] = read_file(entry.path());
      }
    }
    return found;
  }
  void set_age(const std::string& name, std::chrono::minutes age) const {
    fs::last_write_time(dir_ / name, fs::file_time_type::clock::now() - age);
  }

 private:
  fs::path dir_;
};

// A child process in `dir` running `argv` (no shell between), with its standard output
// going to `output` (a descriptor; -1 for /dev/null) and every signal at its default.
pid_t start(const fs::path& dir, std::vector<std::string> argv, int output = -1) {
  const pid_t pid = fork();
  if (pid == 0) {
    for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) signal(s, SIG_DFL);
    const int null = open("/dev/null", O_RDWR);
    if (null < 0 || chdir(dir.c_str()) != 0 || dup2(output >= 0 ? output : null, 1) < 0 ||
        dup2(null, 2) < 0) {
      _exit(125);
    }
    std::vector<char*> pointers;
    for (std::string& a : argv) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    execvp(pointers[0], pointers.data());
    _exit(126);
  }
  return pid;
}

int wait_for(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool tool_installed(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// The dependency file of every run is read by make as the files the run read: a source
// or an included file made newer rebuilds the program, all of them older leave it alone,
// and an included file that has gone does not stop make. Every name holds characters that
// make reads specially. The dependency file is given to make with -f, which takes its name
// as it is, and the program's recipe comes from a rule that matches every file.
TEST(Pressure, MakeReadsEveryNameOfTheDependencyFileBack) {
  if (!tool_installed("make")) GTEST_SKIP() << "make is not installed";
  Workspace work;
  // Names that #INCLUDE and #INCBIN can give: no blanks, no parentheses, and ";" only in
  // quotes.
  const std::vector<std::string> includes = {
      "inc/dollar$(X).inc", "inc/hash#.inc", "inc/c:olon",         "inc/50%.inc",
      "inc/x=1.inc",        "inc/st*r?.inc", "inc/[br]ack.inc",    "inc/pipe|amp&",
      "inc/back\\slash\\",  "~/home.inc",    "inc/\"semi;colon\"", "inc/caf\xe9.inc",
      "inc/ex!t^{}@+.inc",  "inc/tilde~",    "inc/define",
  };
  const std::string binary = "inc/data$#=:*.bin";
  // The source names are free: blanks, tabs, keywords and a trailing blank too.
  const std::vector<std::string> sources = {"src dir/p1.asm", "tab\tsemi;=x.asm", "50%#$.asm",
                                            "override",       "trail ",           "c:o*l~.asm"};
  for (const std::string& name : includes) work.write(name, "; nothing\n");
  work.write(binary, "\x01\x02");
  std::string source = " ORG &H7000\n";
  for (const std::string& name : includes) source += "#INCLUDE (" + name + ")\n";
  source += "#INCBIN (" + binary + ")\n DB 1\n";
  for (const std::string& name : sources) work.write(name, source);
  work.write("recipe.mk", "%::\n\t@echo remake $@\n");

  std::vector<std::string> inputs = includes;
  inputs.push_back(binary);
  for (const std::string& name : sources) {
    SCOPED_TRACE(name);
    ASSERT_EQ(wait_for(start(work.dir(), {HDAS_PROGRAM, name, "/d"})), 0);
    const std::size_t dot = name.rfind('.');
    const std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string rules = base + ".d";
    const std::string object = base + ".bas";
    ASSERT_TRUE(fs::exists(work.dir() / rules));
    // The first target is the default goal, unless it holds a "%" (make passes over such
    // targets when it looks for one); then it is named, which the "=" of another could not.
    std::vector<std::string> make = {"make", "-q", "-f", rules, "-f", "recipe.mk"};
    if (object.find('%') != std::string::npos) make.push_back(object);
    const auto up_to_date = [&] { return wait_for(start(work.dir(), make)); };
    const auto all_old = [&] {
      for (const std::string& input : inputs) work.set_age(input, std::chrono::minutes(60));
      work.set_age(name, std::chrono::minutes(60));
      work.set_age(object, std::chrono::minutes(30));
    };
    all_old();
    EXPECT_EQ(up_to_date(), 0) << work.read(rules);
    for (const std::string& input : inputs) {
      SCOPED_TRACE(input);
      work.set_age(input, std::chrono::minutes(1));
      EXPECT_EQ(up_to_date(), 1) << work.read(rules);
      all_old();
    }
    work.set_age(name, std::chrono::minutes(1));
    EXPECT_EQ(up_to_date(), 1);
    all_old();
  }
  // Each included file gone in turn: make wants the program rebuilt, and does not stop.
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input);
    fs::rename(work.dir() / input, work.dir() / "moved");
    EXPECT_EQ(wait_for(start(work.dir(), {"make", "-q", "-f", "src dir/p1.d", "-f", "recipe.mk"})),
              1);
    fs::rename(work.dir() / "moved", work.dir() / input);
  }
}

// A program of `lines` lines whose listing is long; in the AI dialect each LDM line also
// prints a warning (two console lines), so that the console text is long as well.
std::string long_program(int lines) {
  std::string source = "        ORG     &H1000\n";
  for (int n = 0; n < lines; ++n) {
    source += n % 2 == 0 ? "L" + std::to_string(n) + ":  LDM     $1,(IX+$2)  ; KC form\n"
                         : "        DW      L" + std::to_string(n - 1) + "\n";
  }
  return source;
}

// With a file-size limit a write that passes it fails like one to a full disk: "File Write
// Error." and status 1, the run not killed; the outputs keep their old files.
TEST(Pressure, FileSizeLimitIsAWriteError) {
  Workspace work;
  std::string source = " ORG &H1000\n";
  for (int n = 0; n < 2000; ++n) source += " DB 1,2,3 ; a listing line of its own\n";
  work.write("big.asm", source);
  work.write("big.lst", "old listing\r\n");
  work.write("big.bas", "old object\r\n");
  const std::string command = "cd '" + work.dir().string() + "' && (ulimit -f 8; exec '" +
                              HDAS_PROGRAM + "' big.asm >console)";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_TRUE(work.read("console").ends_with("File Write Error.\n")) << work.read("console");
  EXPECT_EQ(work.read("big.lst"), "old listing\r\n");
  EXPECT_EQ(work.read("big.bas"), "old object\r\n");
  EXPECT_EQ(work.files().size(), 4u);  // the source, the console and the two old files
}

// A run ended by a signal leaves no temporary file and every output as it was; it ends by
// that very signal. A signal that the run was started with ignored stays ignored.
TEST(Pressure, SignalsLeaveNoTemporaryFile) {
  Workspace work;
  work.write("w.asm", long_program(6000));
  const std::map<std::string, std::string> before = {
      {"w.asm", work.read("w.asm")}, {"w.lst", "old listing\r\n"}, {"w.roc", "old table\r\n"}};
  work.write("w.lst", before.at("w.lst"));
  work.write("w.roc", before.at("w.roc"));
  for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    SCOPED_TRACE(s);
    int console[2];
    ASSERT_EQ(pipe2(console, O_CLOEXEC), 0);
    const pid_t pid = start(work.dir(), {HDAS_PROGRAM, "w.asm", "/r"}, console[1]);
    close(console[1]);
    // The first warning comes in the second pass, when the listing and the relocation
    // table are being written; the run then waits on the console, which is not read on.
    std::string seen;
    char block[256];
    while (seen.find("WARNING") == std::string::npos) {
      const ssize_t n = read(console[0], block, sizeof block);
      ASSERT_GT(n, 0);
      seen.append(block, static_cast<std::size_t>(n));
    }
    if (s == SIGPIPE) {
      close(console[0]);  // the next write to the console raises it
    } else {
      kill(pid, s);
    }
    EXPECT_EQ(wait_for(pid), 128 + s);
    if (s != SIGPIPE) close(console[0]);
    EXPECT_EQ(work.files(), before);
  }

  // Started with SIGHUP ignored (as by nohup): the run goes on and completes.
  int console[2];
  ASSERT_EQ(pipe2(console, O_CLOEXEC), 0);
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGHUP, &ignore, &previous);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(console[1], 1);
    if (chdir(work.dir().c_str()) != 0) _exit(125);
    execl(HDAS_PROGRAM, HDAS_PROGRAM, "w.asm", "/r", static_cast<char*>(nullptr));
    _exit(126);
  }
  sigaction(SIGHUP, &previous, nullptr);
  close(console[1]);
  char block[4096];
  ASSERT_GT(read(console[0], block, sizeof block), 0);
  kill(pid, SIGHUP);
  while (read(console[0], block, sizeof block) > 0) {
  }
  close(console[0]);
  EXPECT_EQ(wait_for(pid), 0);
  EXPECT_TRUE(work.read("w.lst").starts_with("HD61700 ASSEMBLER"));
  EXPECT_EQ(work.files().size(), 4u);  // the source, listing, object text, table
}

// Two runs of one source at once, with listings of different layouts: whichever finishes
// last leaves its own listing, whole, never a mix of the two.
TEST(Pressure, TwoRunsAtOnceLeaveOneOfTheTwoListings) {
  Workspace work;
  work.write("p.asm", long_program(20000));
  ASSERT_EQ(wait_for(start(work.dir(), {HDAS_PROGRAM, "p.asm", "/tab"})), 0);
  const std::string tab_listing = work.read("p.lst");
  ASSERT_EQ(wait_for(start(work.dir(), {HDAS_PROGRAM, "p.asm"})), 0);
  const std::string fixed_listing = work.read("p.lst");
  ASSERT_NE(tab_listing, fixed_listing);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    const pid_t first = start(work.dir(), {HDAS_PROGRAM, "p.asm", "/tab"});
    const pid_t second = start(work.dir(), {HDAS_PROGRAM, "p.asm"});
    EXPECT_EQ(wait_for(first), 0);
    EXPECT_EQ(wait_for(second), 0);
    const std::string listing = work.read("p.lst");
    EXPECT_TRUE(listing == tab_listing || listing == fixed_listing) << listing.size();
    EXPECT_EQ(work.files().size(), 3u);  // the source, the listing, the object text
  }
}

}  // namespace
