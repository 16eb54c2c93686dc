// PKCS#12 files made by the openssl program for the signing tests, in `dir`: ada.p12 (RSA,
// "CN=Ada Lovelace, O=Velmora Test"), legacy.p12 (the same, RC2 as older tools wrote), chain.p12
// (Grace Hopper's certificate issued by a test authority, with the authority's certificate),
// ec.p12 (an EC key), old.p12 (valid 2020 to 2021 only), future.p12 (valid from 2090), all
// with the password "s3cret"; nokey.p12 (a certificate without its key) and text.p12 (not a
// certificate at all). False when openssl could not make them.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace velmora_pdf::sign::testing {

inline bool make_certificates(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  const std::string script = R"(
set -e
q() { "$@" >/dev/null 2>&1; }
export_p12() { q openssl pkcs12 -export -inkey "$1" -in "$2" -out "$3" -passout pass:s3cret "${@:4}"; }
q openssl req -x509 -newkey rsa:2048 -nodes -keyout ada.key -out ada.pem -days 2 -subj '/CN=Ada Lovelace/O=Velmora Test'
export_p12 ada.key ada.pem ada.p12
export_p12 ada.key ada.pem legacy.p12 -legacy
q openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj '/CN=Velmora Test CA'
q openssl req -new -newkey rsa:2048 -nodes -keyout grace.key -out grace.csr -subj '/CN=Grace Hopper'
q openssl x509 -req -in grace.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out grace.pem -days 2
export_p12 grace.key grace.pem chain.p12 -certfile ca.pem
q openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout ec.key -out ec.pem -days 2 -subj '/CN=Elliptic'
export_p12 ec.key ec.pem ec.p12
q openssl pkcs12 -export -nokeys -in ada.pem -out nokey.p12 -passout pass:s3cret
mkdir -p ca && touch ca/index.txt && echo 01 > ca/serial
printf '[ca]\ndefault_ca = d\n[d]\ndatabase = ca/index.txt\nnew_certs_dir = ca\nserial = ca/serial\ndefault_md = sha256\npolicy = p\n[p]\ncommonName = supplied\n' > ca.cnf
for span in 'old 20200101000000Z 20210101000000Z' 'future 20900101000000Z 20910101000000Z'; do
  set -- $span
  q openssl req -new -newkey rsa:2048 -nodes -keyout $1.key -out $1.csr -subj "/CN=$1"
  q openssl ca -batch -config ca.cnf -selfsign -keyfile $1.key -in $1.csr -out $1.pem -startdate $2 -enddate $3
  export_p12 $1.key $1.pem $1.p12
done
echo 'not a certificate' > text.p12
)";
  const std::string command = "cd '" + dir.string() + "' && bash -c '" + [&] {
    std::string quoted;
    for (char c : script) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted;
  }() + "'";
  return std::system(command.c_str()) == 0;
}

}  // namespace velmora_pdf::sign::testing
