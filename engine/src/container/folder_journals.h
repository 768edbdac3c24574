// The journals of a folder of database files judged together, before any
// of them is applied, moved or removed: the files of one folder commit
// together through its commit log (commit_log.h), so a journal that may not
// be used refuses every file of the folder, not only its own. Only reads.
//
// A journal may not be used when
//  - its header is damaged, or a copy into its file was cut short and the
//    journal is not whole;
//  - it was written on another state of its database file (the file was
//    replaced or restored since), or the file is not there;
//  - it holds a part of a group that the commit log cannot vouch for: the
//    log is missing or damaged, is of another epoch, or is older than the
//    journal (it records fewer groups than the one before the part). A part
//    of the one group after the log's last, in the log's epoch, is a group
//    that never completed: it is left out, as always.
// And when the log names its files' latest groups (flag 1), its last group
// must be in some journal of the folder or named by some database file's
// header; and every group a journal holds must be held by as many files as
// took part in it (its part in their journal, or a file naming that group or
// a later one). Otherwise journals were lost or files were replaced by older
// ones.
//
// A journal whose database file another process holds open for writing, or
// this process (JournalOpenHere), is that writer's and is not judged; nor is
// the log's last group while any such writer is at work.
#pragma once

#include <string>
#include <vector>

#include "engine/src/errors.h"

namespace lark::engine::container {

// One sentence for each reason the folder's files do not belong together.
// `own` is a database file the caller holds open for writing (judged though
// it is locked), or empty; its problems come first.
std::vector<std::string> FolderJournalProblems(const std::string& dir, const std::string& own);

// Throws DataSetRefused with every problem, one a line, and what to do.
void RequireFolderWhole(const std::string& dir, const std::string& own);

}  // namespace lark::engine::container
