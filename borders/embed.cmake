# SPDX-License-Identifier: GPL-3.0-or-later
#
# Writes OUTPUT, a C++ source that defines hranovo::embedded_borders_file() as the bytes of INPUT.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
# Line breaks every 32 bytes keep the source readable for the compiler's diagnostics.
string(REGEX REPLACE "(('\\\\x..',){32})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT}.new
"// Generated from ${INPUT} by borders/embed.cmake; do not edit.
#include \"borders/embedded.h\"

namespace hranovo {
namespace {
constexpr char kBytes[${size} + 1] = {
${bytes}0};
}  // namespace

std::string_view embedded_borders_file() { return {kBytes, ${size}}; }

}  // namespace hranovo
")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
