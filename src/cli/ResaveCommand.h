#pragma once
// The tool's "resave IN OUT" of a project without an extension file, block by block.

#include "files/ProjectStream.h"

#include <cstddef>
#include <string>

namespace nivlaro {

// Reads IN (or standard input, "-") block by block and writes it to OUT (or standard output)
// as a save of the project read would: the same bytes. Both files stand alone (no extension
// file beside them, readsInBlocks). A file that does not read writes nothing.
void resaveInBlocks(const std::string& in, const std::string& out,
                    std::size_t blockBytes = ProjectStream::DefaultBlockBytes);

} // namespace nivlaro
