// A stop asked of the program from outside: SIGTERM (a session logout,
// `kill`, `timeout`), SIGINT (Ctrl+C) and SIGHUP (the terminal closed). The
// handler only records the request; the program looks at it between its
// steps and ends as closing it would, never in the middle of a write.
#pragma once

namespace lark {

// Installs the handler for the three signals (again: harmless).
void InstallStopSignals();
// True once one of them has arrived.
bool StopRequested();
// Forgets an earlier request (a test that sent one).
void ClearStopRequest();

}  // namespace lark
