// libcups, opened the first time a printer is asked about.
//
// Linked at start-up, libcups brings some thirty libraries with it (TLS,
// Kerberos, Avahi, D-Bus, systemd, compressors) whose mappings and relocated
// pages stay resident for the whole run: more than the reader itself. Most
// sessions never print, so the library is opened when the copy's destination
// menu or a copy first needs the system's printers, and its few functions are
// looked up by name. A system without libcups, or with one that lacks a
// function, has no system printers: the reader says so as it does for a
// system without any, and never stops.
//
// The library's own header gives the types and the functions' signatures;
// nothing is linked against it.
#pragma once

#include <cups/cups.h>

namespace folian {

// The functions the printers use, under the library's own names.
struct CupsFunctions {
  decltype(&::cupsGetDests2) cupsGetDests2 = nullptr;
  decltype(&::cupsFreeDests) cupsFreeDests = nullptr;
  decltype(&::cupsGetDest) cupsGetDest = nullptr;
  decltype(&::cupsGetOption) cupsGetOption = nullptr;
  decltype(&::cupsDoRequest) cupsDoRequest = nullptr;
  decltype(&::cupsServer) cupsServer = nullptr;
  decltype(&::cupsEncryption) cupsEncryption = nullptr;
  decltype(&::cupsCreateJob) cupsCreateJob = nullptr;
  decltype(&::cupsStartDocument) cupsStartDocument = nullptr;
  decltype(&::cupsWriteRequestData) cupsWriteRequestData = nullptr;
  decltype(&::cupsFinishDocument) cupsFinishDocument = nullptr;
  decltype(&::cupsCancelJob2) cupsCancelJob2 = nullptr;
  decltype(&::httpAssembleURI) httpAssembleURI = nullptr;
  decltype(&::httpConnect2) httpConnect2 = nullptr;
  decltype(&::httpFlushWrite) httpFlushWrite = nullptr;
  decltype(&::httpClose) httpClose = nullptr;
  decltype(&::ippPort) ippPort = nullptr;
  decltype(&::ippNewRequest) ippNewRequest = nullptr;
  decltype(&::ippAddString) ippAddString = nullptr;
  decltype(&::ippAddStrings) ippAddStrings = nullptr;
  decltype(&::ippGetStatusCode) ippGetStatusCode = nullptr;
  decltype(&::ippFindAttribute) ippFindAttribute = nullptr;
  decltype(&::ippGetInteger) ippGetInteger = nullptr;
  decltype(&::ippGetBoolean) ippGetBoolean = nullptr;
  decltype(&::ippDelete) ippDelete = nullptr;
};

class CupsLibrary {
 public:
  CupsLibrary() = default;
  CupsLibrary(const CupsLibrary&) = delete;
  CupsLibrary& operator=(const CupsLibrary&) = delete;

  // The functions, the library opened at the first call; null when the
  // system has no usable libcups (asked once: the answer stands for the run).
  const CupsFunctions* functions();

 private:
  enum class State : unsigned char { Unopened, Ready, Missing };
  State state_ = State::Unopened;
  CupsFunctions functions_;
};

}  // namespace folian
