#include "ods/ods_protection.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <string_view>
#include <utility>

#include "velmora/json/base64.h"
#include "velmora/zipxml/xml_utils.h"

namespace velmora_odf::ods::detail {

namespace {

using velmora_zipxml::xml_utils::get_attr;
using velmora_zipxml::xml_utils::xml_escape;

// The file's name of each action, then the model's.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kActions = {{
    {"select-protected-cells", "selectLockedCells"},
    {"select-unprotected-cells", "selectUnlockedCells"},
    {"insert-columns", "insertColumns"},
    {"insert-rows", "insertRows"},
    {"delete-columns", "deleteColumns"},
    {"delete-rows", "deleteRows"},
}};

constexpr std::string_view kLegacyExcel = "http://docs.oasis-open.org/office/ns/table/legacy-hash-excel";
constexpr std::string_view kSha1 = "http://www.w3.org/2000/09/xmldsig#sha1";

std::uint32_t rotl(std::uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }

// SHA-1 of a short message (the keys hashed here are two bytes).
std::array<std::uint8_t, 20> sha1(std::string_view data) {
  std::uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  std::string m(data);
  const std::uint64_t bits = std::uint64_t{data.size()} * 8;
  m.push_back(static_cast<char>(0x80));
  while (m.size() % 64 != 56) m.push_back('\0');
  for (int i = 7; i >= 0; --i) m.push_back(static_cast<char>((bits >> (i * 8)) & 0xFF));
  for (std::size_t block = 0; block < m.size(); block += 64) {
    std::uint32_t w[80];
    for (int i = 0; i < 16; ++i) {
      w[i] = 0;
      for (int k = 0; k < 4; ++k) w[i] = (w[i] << 8) | static_cast<std::uint8_t>(m[block + i * 4 + k]);
    }
    for (int i = 16; i < 80; ++i) w[i] = rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
    for (int i = 0; i < 80; ++i) {
      std::uint32_t f, k;
      if (i < 20) f = (b & c) | (~b & d), k = 0x5A827999;
      else if (i < 40) f = b ^ c ^ d, k = 0x6ED9EBA1;
      else if (i < 60) f = (b & c) | (b & d) | (c & d), k = 0x8F1BBCDC;
      else f = b ^ c ^ d, k = 0xCA62C1D6;
      const std::uint32_t t = rotl(a, 5) + f + e + k + w[i];
      e = d, d = c, c = rotl(b, 30), b = a, a = t;
    }
    h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e;
  }
  std::array<std::uint8_t, 20> out{};
  for (int i = 0; i < 20; ++i) out[i] = static_cast<std::uint8_t>(h[i / 4] >> (24 - 8 * (i % 4)));
  return out;
}

std::string hash_bytes(std::uint16_t hash) {
  return {static_cast<char>(hash >> 8), static_cast<char>(hash & 0xFF)};
}

std::string hash_text(std::uint16_t hash) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  return {kHex[hash >> 12], kHex[(hash >> 8) & 15], kHex[(hash >> 4) & 15], kHex[hash & 15]};
}

}  // namespace

std::optional<std::string> excel_password_of_key(const velmora_model::calc::SheetProtection& p) {
  if (!p.key || p.key_digest.value_or("") != kLegacyExcel) return std::nullopt;
  auto bytes = velmora_json::base64_decode(*p.key);
  if (!bytes.ok()) return std::nullopt;
  const std::string& key = *bytes;
  if (!p.key_digest2) {
    if (key.size() != 2) return std::nullopt;
    return hash_text(static_cast<std::uint16_t>((static_cast<std::uint8_t>(key[0]) << 8) | static_cast<std::uint8_t>(key[1])));
  }
  if (*p.key_digest2 != kSha1 || key.size() != 20) return std::nullopt;
  // The hash has 16 bits: the one whose digest is the key is found by trying them all.
  for (std::uint32_t hash = 0; hash <= 0xFFFF; ++hash) {
    const auto digest = sha1(hash_bytes(static_cast<std::uint16_t>(hash)));
    if (std::equal(digest.begin(), digest.end(), key.begin(), [](std::uint8_t d, char k) { return d == static_cast<std::uint8_t>(k); })) {
      return hash_text(static_cast<std::uint16_t>(hash));
    }
  }
  return std::nullopt;
}

std::optional<std::string> key_of_excel_password(std::string_view password) {
  std::uint32_t hash = 0;
  if (password.empty() || password.size() > 4) return std::nullopt;
  const auto [end, ec] = std::from_chars(password.data(), password.data() + password.size(), hash, 16);
  if (ec != std::errc() || end != password.data() + password.size() || hash == 0) return std::nullopt;
  const auto digest = sha1(hash_bytes(static_cast<std::uint16_t>(hash)));
  return velmora_json::base64_encode(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

std::vector<std::string> allowed_in_ods(const velmora_zipxml::Tag& tag) {
  std::vector<std::string> allowed;
  for (const auto& [ods, model] : kActions) {
    if (get_attr(tag, ods).value_or("") == "true") allowed.emplace_back(model);
  }
  return allowed;
}

namespace {

// The key of a protection: LibreOffice's own as it gave it, or the one it makes of the other
// program's password hash.
std::string key_attrs(const std::optional<velmora_model::calc::SheetProtection>& p) {
  std::string out;
  if (p && p->key) {
    out += " table:protection-key=\"" + xml_escape(*p->key) + "\"";
    if (p->key_digest) out += " table:protection-key-digest-algorithm=\"" + xml_escape(*p->key_digest) + "\"";
    if (p->key_digest2) out += " loext:protection-key-digest-algorithm-2=\"" + xml_escape(*p->key_digest2) + "\"";
  }
  // A password the other program's file gave: its hash, as LibreOffice keeps it.
  else if (p && p->password) {
    if (const auto key = key_of_excel_password(*p->password)) {
      out += " table:protection-key=\"" + *key + "\" table:protection-key-digest-algorithm=\"" + std::string(kLegacyExcel) +
             "\" loext:protection-key-digest-algorithm-2=\"" + std::string(kSha1) + "\"";
    }
  }
  return out;
}

}  // namespace

std::string ods_protection_attrs(const velmora_model::calc::Sheet& sheet) {
  if (!sheet.is_protected) return {};
  return " table:protected=\"true\"" + key_attrs(sheet.protection);
}

std::string ods_book_protection_attrs(const std::optional<velmora_model::calc::SheetProtection>& p) {
  if (!p) return {};
  return " table:structure-protected=\"true\"" + key_attrs(p);
}

std::string ods_protection_element(const velmora_model::calc::Sheet& sheet) {
  if (!sheet.is_protected || !sheet.protection) return {};
  std::string out = "<loext:table-protection";
  for (const auto& [ods, model] : kActions) {
    const auto& allowed = sheet.protection->allowed;
    if (std::find(allowed.begin(), allowed.end(), model) != allowed.end()) {
      out += " loext:";
      out += ods;
      out += "=\"true\"";
    }
  }
  return out + "/>";
}

}  // namespace velmora_odf::ods::detail
