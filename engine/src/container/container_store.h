// Entry points of the single-file database container (".sdb"): a FileStore
// kept in fixed-size pages of one file, optionally encrypted.
#pragma once

#include <memory>
#include <string>

#include "engine/src/container/file_mode.h"
#include "engine/src/store/inner_file_store.h"

namespace lark::engine {

// Creates an empty container file (part header and page 0 only). An empty
// password makes an unencrypted container. Throws EngineError when the
// password is too long, the directory is missing or the file cannot be made.
void CreateContainerFile(const std::string& path, DatabaseFileMode mode,
                         const std::string& password);

// Opens an existing container. A wrong password or a damaged header throws
// EngineError("TTblDatabase.Open - Invalid password or corrupted database file.");
// other failures throw with their own messages. With readOnly, or when the
// file cannot be had for writing (locked by another process, or not
// writable), the store opens read-only and readOnly() reports it: it reads
// the last commit and never writes a byte. An unencrypted container ignores
// the password; `encrypted` (when given) receives whether it is encrypted.
std::unique_ptr<FileStore> OpenContainerFile(const std::string& path,
                                             const std::string& password,
                                             bool readOnly = false,
                                             bool* encrypted = nullptr);

}  // namespace lark::engine
