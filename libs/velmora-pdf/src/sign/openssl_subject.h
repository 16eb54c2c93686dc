// The subject of a PKCS#12 certificate, read by the external program "openssl".
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "velmora/pdf/pdf_error.h"

namespace velmora_pdf::sign::detail {

// Runs "openssl pkcs12 -in PATH -nokeys -clcerts -passin stdin" (found through PATH) with the
// password and a line feed on its standard input; its output and errors are drained together
// and the child is always reaped, killed when it outlives `timeout`. Gives the text after the
// first "subject=" line of its output, or the default subject. Fails with Signing
// "OpenSSL unavailable: {}", "Could not unlock PKCS#12 certificate (check file and password)",
// "OpenSSL did not finish within {} seconds" or the system's message.
PdfResult<std::string> read_pkcs12_subject(const std::string& path, std::string_view password,
                                           std::chrono::milliseconds timeout);

// The subject named by the first line of `output` that begins, after white space, with
// "subject=" (every leading "subject=" removed), or the default subject.
std::string subject_from_output(std::string_view output);

}  // namespace velmora_pdf::sign::detail
