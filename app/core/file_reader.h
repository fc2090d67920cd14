// Reading a whole file that the user names: a parameter file or a model file.
//
// The file is opened first and judged by what was opened (fstat on the open
// descriptor), so that nothing can be swapped in between a check and the
// open. The open does not block: a FIFO or a device opens at once, without
// waiting for a writer, and is then refused as not a regular file. The
// descriptor belongs to an object that closes it on every way out, an
// allocation that fails among them. The reason of a failed call is taken
// from errno at once, before anything else can change it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "geometry/status.h"

namespace orvane {

// Reads the whole of FileName, a regular file of at most MaxBytes bytes, into
// bytes. Kind names the file in messages ("parameter file"). A failure leaves
// bytes empty, and its message is 'cannot read <Kind> "<FileName>": <reason>':
// NotFound when the file does not exist; Unreadable when it cannot be opened
// or read (the system's reason), is not a regular file, or is larger than
// MaxBytes. An allocation that fails throws std::bad_alloc, and the file is
// closed then too.
Status ReadWholeFile(const std::string& FileName, std::string_view Kind, std::size_t MaxBytes,
                     std::string& bytes);

}  // namespace orvane
