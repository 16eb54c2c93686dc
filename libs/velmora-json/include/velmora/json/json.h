#pragma once
// velmora-json: everything a library needs to read and write the JSON forms.
//
// Usage
// -----
// 1. Errors are values: functions return Result<T> / Status (= Result<void>); propagate with
//    VJ_TRY(expr) and VJ_TRY_ASSIGN(lhs, expr) (result.h).
// 2. Declare each record once (record.h) and each enumeration once (enum_codec.h):
//      template <> struct velmora_json::Codec<PageMargins> : velmora_json::RecordCodec<PageMargins> {
//        static constexpr std::string_view expecting = "struct PageMargins";
//        static constexpr auto fields = std::make_tuple(
//            velmora_json::field("topPt", &PageMargins::topPt), ...);
//      };
//    Fields are kRequired (default) or kDefault; a std::optional member reads null as empty.
//    A field can name its own codec (field<MyCodec>(...)) or go through functions (accessor).
//    Unions tagged by a key inside the object: read_tagged (tagged.h).
// 3. Read:
//      file side, straight from text:   Reader r(text); PageMargins m{}; VJ_TRY(read_json(r, m));
//                                       VJ_TRY(r.finish());     or  parse_json<PageMargins>(text)
//      command side, from a Value tree: VJ_TRY_ASSIGN(Value v, parse_value(text));
//                                       VJ_TRY(from_value(*v.find("margins"), m));
//      buffered (payload met before its kind): Content c; VJ_TRY(r.read_content(c)); ...
//                                       Status st = from_content(c, m);
//                                       if (!st.ok()) return r.locate(std::move(st).error());
//    Text readers give messages with " at line L column C"; tree readers give none and the
//    caller locates them where it stands (Reader::locate). Custom faults inside an object you
//    walk by hand (missing/duplicate keys) go through Reader::fail_object so they get the same
//    position the record readers give.
// 4. Write: std::string out; Writer w(out); write_json(w, m);   or to_json(m) / to_json(m, true)
//    for two-space pretty text. Numbers: shortest round trip, non-finite as null.
// 5. Utilities: base64.h, rfc3339.h, uuid.h, whitespace.h.

#include "velmora/json/codec.h"
#include "velmora/json/enum_codec.h"
#include "velmora/json/messages.h"
#include "velmora/json/reader.h"
#include "velmora/json/record.h"
#include "velmora/json/result.h"
#include "velmora/json/tagged.h"
#include "velmora/json/tree.h"
#include "velmora/json/writer.h"
