#pragma once
// Settings shared by the generated scanners, included from their definitions
// section. A scanner's extra data (yyextra) points to a struct with a
// CScannerInput member `input`; each scanner defines YY_FATAL_ERROR itself
// with ThrowScannerError and its source name.
#include "site/parse/ScannerInput.h"

#define YY_BUF_SIZE 16384
#define YY_READ_BUF_SIZE 8192
static_assert(YY_BUF_SIZE == kScannerBufferSize && YY_READ_BUF_SIZE == kScannerReadSize);

#define YY_INPUT(buf, result, max)                                                                 \
    ((result) = static_cast<int>(                                                                  \
         RefillScannerBuffer(yyextra->input, (buf), static_cast<std::size_t>(max))))
