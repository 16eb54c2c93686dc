// Recognises a password-protected Office package: not a ZIP but a compound file holding the
// streams "EncryptionInfo" and "EncryptedPackage", which every reader would only call damaged.
#pragma once

#include <string_view>

#include "velmora/core/core_result.h"

namespace velmora_core::service::detail {

// False for anything else, including a compound file that is truncated, loops or lacks either
// stream; never reads outside `bytes`.
bool is_encrypted_package(std::string_view bytes);

// "Parola korumalı dosya açılamaz: {}" around the path, as given.
CoreError password_protected_file(std::string_view path);

}  // namespace velmora_core::service::detail
