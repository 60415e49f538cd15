/*
 * Runs a private cupsd for the test program and points this process's libcups at it. start builds
 * a temporary folder tree and writes the two config files and a pass-through driver into it. It
 * then forks cupsd in the foreground and polls its Unix socket until a connection succeeds. The
 * queue operations each send one IPP request through printer_request and judge success by
 * cupsLastError. shared creates a single instance on first use, and its destructor stops the child
 * and deletes the folder.
 */
#include "cups_scheduler.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace folian::testing {

namespace {

constexpr const char* Cupsd = "/usr/sbin/cupsd";

// A driver that hands text/plain and raw jobs to the device untouched.
constexpr const char* PassThroughPpd = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "PASSTHRU.PPD"
*Manufacturer: "Folian"
*Product: "(Pass-through)"
*ModelName: "Folian pass-through"
*ShortNickName: "Folian pass-through"
*NickName: "Folian pass-through"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsVersion: 2.4
*cupsFilter2: "text/plain application/vnd.cups-raw 0 gziptoany"
*cupsFilter2: "application/vnd.cups-raw application/vnd.cups-raw 0 gziptoany"
*OpenUI *PageSize: PickOne
*DefaultPageSize: A4
*PageSize A4: ""
*CloseUI: *PageSize
*DefaultImageableArea: A4
*ImageableArea A4: "0 0 595 842"
*DefaultPaperDimension: A4
*PaperDimension A4: "595 842"
)PPD";

// A file that cannot be opened is silently not written; the failure only shows later, when cupsd
// exits and start reports its logs.
void write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The host part only names the printer; the connection itself goes to the socket set as the server
// in start.
std::string printer_uri(const std::string& name) {
  return "ipp://localhost/printers/" + name;
}

}  // namespace

CupsScheduler& CupsScheduler::shared() {
  static CupsScheduler scheduler;
  return scheduler;
}

// pid_ is set to -1 after a failed start, so running() reports false and the tests skip with
// why_not().
CupsScheduler::CupsScheduler() {
  if (!start()) {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
    whyNot_ = "cupsd cannot start: " + whyNot_;
  }
}

CupsScheduler::~CupsScheduler() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  // dir_ stays empty when cupsd is missing or mkdtemp fails; the error_code overload keeps the
  // destructor from throwing.
  if (!dir_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
}

bool CupsScheduler::start() {
  if (::access(Cupsd, X_OK) != 0) {
    whyNot_ = std::string(Cupsd) + " is missing (Debian's cups package)";
    return false;
  }
  // mkdtemp rewrites the X's in place, so pattern then holds the created folder's path.
  char pattern[] = "/tmp/folian-cups-XXXXXX";  // short: the socket's path has a small limit
  if (::mkdtemp(pattern) == nullptr) {
    whyNot_ = "no temporary folder";
    return false;
  }
  dir_ = pattern;
  ::chmod(pattern, 0755);  // the filters run as another user and read the spool through it
  // These are the folders the config files name, plus client and home, which the environment
  // variables below point at.
  for (const char* sub : {"root", "spool", "spool/tmp", "cache", "state", "log", "client", "home"}) {
    std::filesystem::create_directories(dir_ / sub);
  }
  const std::string socket = (dir_ / "cups.sock").string();
  write_file(dir_ / "root/cupsd.conf",
             "Listen " + socket +
                 "\nLogLevel warn\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                 "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                 "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
  std::string files = "FileDevice Yes\nSandboxing relaxed\n";
  files += "ServerRoot " + (dir_ / "root").string() + "\nRequestRoot " + (dir_ / "spool").string() +
           "\nTempDir " + (dir_ / "spool/tmp").string() + "\nCacheDir " + (dir_ / "cache").string() +
           "\nStateDir " + (dir_ / "state").string() + "\nErrorLog " + (dir_ / "log/error_log").string() +
           "\nAccessLog " + (dir_ / "log/access_log").string() + "\nPageLog " +
           (dir_ / "log/page_log").string() + "\n";
  write_file(dir_ / "root/cups-files.conf", files);
  write_file(dir_ / "passthru.ppd", PassThroughPpd);

  // cupsd runs with -f, so it stays in the foreground and pid_ is the scheduler itself, which the
  // waitpid checks below rely on.
  pid_ = ::fork();
  if (pid_ < 0) {
    whyNot_ = "fork failed";
    return false;
  }
  if (pid_ == 0) {
    // The redirected output lands in log/cupsd.out, which is quoted in whyNot_ if cupsd exits. If
    // execl fails, _exit(127) ends the child, and the loop below notices that exit.
    const int log = ::open((dir_ / "log/cupsd.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (log >= 0) {
      ::dup2(log, STDOUT_FILENO);
      ::dup2(log, STDERR_FILENO);
    }
    ::execl(Cupsd, "cupsd", "-f", "-c", (dir_ / "root/cupsd.conf").c_str(), "-s",
            (dir_ / "root/cups-files.conf").c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // This process's clients: the private scheduler, no user or system defaults.
  ::setenv("CUPS_SERVER", socket.c_str(), 1);
  ::setenv("CUPS_SERVERROOT", (dir_ / "client").c_str(), 1);
  ::setenv("HOME", (dir_ / "home").c_str(), 1);
  ::unsetenv("PRINTER");
  ::unsetenv("LPDEST");
  // This sets the server for libcups in this process directly, alongside the environment variable
  // set for child processes.
  cupsSetServer(socket.c_str());
  // The loop makes up to 100 tries about 100 ms apart, each connect waiting up to 1000 ms.
  for (int i = 0; i < 100; ++i) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      // The child has been reaped, so pid_ is cleared and neither the constructor nor the
      // destructor signals that process id again.
      pid_ = -1;
      whyNot_ = "cupsd exited: " + read_file(dir_ / "log/cupsd.out") + read_file(dir_ / "log/error_log");
      return false;
    }
    http_t* http =
        httpConnect2(socket.c_str(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 1000, nullptr);
    if (http != nullptr) {
      httpClose(http);
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  whyNot_ = "its socket never answered";
  return false;
}

bool CupsScheduler::printer_request(int operation, const std::string& name, const char* file) {
  ipp_t* request = ippNewRequest(static_cast<ipp_op_t>(operation));
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printer_uri(name).c_str());
  // Only add/modify carries the file device, the accepting flag and the idle state; the other
  // operations send just the printer URI.
  if (operation == IPP_OP_CUPS_ADD_MODIFY_PRINTER) {
    const std::string device = "file://" + output_of(name).string();
    ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_URI, "device-uri", nullptr, device.c_str());
    ippAddBoolean(request, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
    ippAddInteger(request, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
  }
  // For add_queue, file is the driver sent as the request body. The response is dropped, and
  // success means any status up to IPP_STATUS_OK_EVENTS_COMPLETE.
  ippDelete(cupsDoFileRequest(CUPS_HTTP_DEFAULT, request, "/admin/", file));
  return cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

bool CupsScheduler::add_queue(const std::string& name) {
  return printer_request(IPP_OP_CUPS_ADD_MODIFY_PRINTER, name, (dir_ / "passthru.ppd").c_str());
}

bool CupsScheduler::remove_all_queues() {
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  bool removed = true;
  for (int i = 0; i < count; ++i) {
    // Only entries without an instance are deleted, so each printer is deleted once. With no
    // destinations, removed stays true.
    if (dests[i].instance == nullptr) removed &= printer_request(IPP_OP_CUPS_DELETE_PRINTER, dests[i].name);
  }
  cupsFreeDests(count, dests);
  return removed;
}

bool CupsScheduler::set_default(const std::string& name) {
  return printer_request(IPP_OP_CUPS_SET_DEFAULT, name);
}

bool CupsScheduler::pause(const std::string& name) {
  return printer_request(IPP_OP_PAUSE_PRINTER, name);
}

bool CupsScheduler::resume(const std::string& name) {
  return printer_request(IPP_OP_RESUME_PRINTER, name);
}

std::vector<PrintedJob> CupsScheduler::finished_jobs(const std::string& name) const {
  std::vector<PrintedJob> result;
  // The loop makes 200 tries 100 ms apart, about 20 seconds.
  for (int i = 0; i < 200; ++i) {
    result.clear();
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.c_str(), 0, CUPS_WHICHJOBS_ALL);
    bool finished = true;
    for (int j = 0; j < count; ++j) {
      result.push_back(PrintedJob{jobs[j].id, jobs[j].title, jobs[j].state});
      // Canceled, aborted and completed are the states at or above IPP_JSTATE_CANCELED. A pending
      // job keeps the loop going, while an empty list counts as finished at once.
      finished &= jobs[j].state >= IPP_JSTATE_CANCELED;
    }
    cupsFreeJobs(count, jobs);
    if (finished) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // On timeout this is the last snapshot, unfinished jobs included.
  return result;
}

}  // namespace folian::testing
