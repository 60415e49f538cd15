// A CUPS scheduler of the tests' own: its configuration, spool folder, logs
// and socket in a fresh folder, so that nothing of the machine's own CUPS is
// touched. Its queues print to files through a pass-through driver, so a
// queue's file holds exactly the bytes of its last job.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace folian::testing {

struct PrintedJob {
  int id = 0;
  std::string title;
  int state = 0;  // ipp_jstate_t
};

class CupsScheduler {
 public:
  // Started at the first call, for the whole test program; the clients of
  // this process (libcups) talk to it from then on.
  static CupsScheduler& shared();
  CupsScheduler(const CupsScheduler&) = delete;
  CupsScheduler& operator=(const CupsScheduler&) = delete;
  ~CupsScheduler();

  bool running() const { return pid_ > 0; }
  const std::string& why_not() const { return whyNot_; }

  // A queue that prints to its own file, enabled and accepting jobs.
  bool add_queue(const std::string& name);
  bool remove_all_queues();
  bool set_default(const std::string& name);
  bool pause(const std::string& name);   // disabled: jobs wait
  bool resume(const std::string& name);  // enabled again
  std::filesystem::path output_of(const std::string& name) const { return dir_ / ("out-" + name); }
  // Every job the queue has had, once none of them is still to print (up to
  // 20 seconds); an unfinished job comes back as it stands.
  std::vector<PrintedJob> finished_jobs(const std::string& name) const;

 private:
  CupsScheduler();
  bool start();
  bool printer_request(int operation, const std::string& name, const char* file = nullptr);

  std::filesystem::path dir_;
  pid_t pid_ = -1;
  std::string whyNot_;
};

}  // namespace folian::testing
