#!/usr/bin/env bash
# Builds the game's libraries for the browser from Debian's source packages and
# prints the folder that holds them all (include/, lib/, share/).
#
# Each library is compiled from the sources Debian builds its own package from
# (apt-get source), trimmed to what the game calls: no tests, no tools, no
# codecs it does not play. Results are kept outside the build tree under
#   ${XDG_CACHE_HOME:-~/.cache}/coinpusher-web/<name>-<key>
# where the key hashes the Debian source version, this file's recipe for it,
# the compiler and flags and the keys of what it builds on, so a second build
# does not rebuild and any change to one of those does. Each result records
# how long it took in build-seconds.
#
#   scripts/web/deps.sh [--jobs N] [--quiet]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
jobs="${WEB_JOBS:-$(nproc)}"
quiet=0
while [ $# -gt 0 ]; do
  case "$1" in
    --jobs) jobs="$2"; shift 2 ;;
    --quiet) quiet=1; shift ;;
    *) echo "deps: unknown argument $1" >&2; exit 2 ;;
  esac
done

cache="${COIN_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/coinpusher-web}"
mkdir -p "$cache"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
command -v emcc >/dev/null || { echo "deps: emcc not found; run scripts/web/setup.sh" >&2; exit 1; }

say() { if [ "$quiet" = 0 ]; then echo "deps: $*" >&2; fi; }

# Flags every library is compiled with; part of every key.
CFLAGS_WEB="-O2 -DNDEBUG"
# Read whole, then cut: a pipe into head can close before emcc is done writing.
EMCC_VERSION="$(emcc --version)"
EMCC_VERSION="${EMCC_VERSION%%$'\n'*}"

declare -A KEY PREFIX

# The newest source version the deb-src entry offers, which is what apt-get
# source fetches.
src_version() {
  apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -V | tail -1
}

# Compiles files (paths relative to the current folder) in parallel into one
# static library. Usage: compile_lib OUT.a "FLAGS" file...
compile_lib() {
  local out="$1" flags="$2"; shift 2
  local objdir; objdir="$(mktemp -d "$PWD/obj.XXXX")"
  printf '%s\n' "$@" | xargs -P "$jobs" -I{} sh -c \
    'f="$1"; o="$2/$(echo "$f" | tr / _).o"; case "$f" in *.c) c=emcc ;; *) c=em++ ;; esac; $c $3 -c "$f" -o "$o" || { echo "deps: failed to compile $f" >&2; exit 255; }' \
    _ {} "$objdir" "$CFLAGS_WEB $flags"
  mkdir -p "$(dirname "$out")"
  rm -f "$out"
  emar rcs "$out" "$objdir"/*.o
  rm -rf "$objdir"
}

# Copies the headers matching a pattern from one folder to another, keeping
# their relative paths.
copy_headers() {
  local from="$1" to="$2" pattern="${3:-*.h}"
  mkdir -p "$to"
  (cd "$from" && find . -name "$pattern" -print0 | while IFS= read -r -d '' h; do
     mkdir -p "$to/$(dirname "$h")"; cp "$h" "$to/$h"; done)
}

# Where a dependency built before this one lives.
dep() { echo "${PREFIX[$1]}"; }

# ---- recipes: each runs inside the unpacked Debian source, installs into $P ----

build_zlib() {
  compile_lib "$P/lib/libz.a" "-w -DHAVE_UNISTD_H -DHAVE_STDARG_H" \
    adler32.c compress.c crc32.c deflate.c gzclose.c gzlib.c gzread.c gzwrite.c \
    infback.c inffast.c inflate.c inftrees.c trees.c uncompr.c zutil.c
  mkdir -p "$P/include"; cp zlib.h zconf.h "$P/include/"
}

build_libpng1_6() {
  cp scripts/pnglibconf.h.prebuilt pnglibconf.h
  compile_lib "$P/lib/libpng16.a" "-w -I. -I$(dep zlib)/include -DPNG_ARM_NEON_OPT=0" \
    png.c pngerror.c pngget.c pngmem.c pngpread.c pngread.c pngrio.c pngrtran.c \
    pngrutil.c pngset.c pngtrans.c pngwio.c pngwrite.c pngwtran.c pngwutil.c
  mkdir -p "$P/include/libpng16"
  cp png.h pngconf.h pnglibconf.h "$P/include/libpng16/"
  cp png.h pngconf.h pnglibconf.h "$P/include/"
  ln -sf libpng16.a "$P/lib/libpng.a"
}

# The modules that read the game's faces: TrueType/OpenType outlines with
# their CFF variant (Noto CJK), embedded colour bitmaps through libpng (the
# emoji), the anti-aliasing rasteriser and the auto-hinter.
build_freetype() {
  cat >include/freetype/config/ftmodule-web.h <<'MOD'
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Driver_ClassRec, cff_driver_class )
FT_USE_MODULE( FT_Module_Class, psaux_module_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, pshinter_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
MOD
  compile_lib "$P/lib/libfreetype.a" \
    "-w -Iinclude -DFT2_BUILD_LIBRARY -DFT_CONFIG_MODULES_H=<freetype/config/ftmodule-web.h> -DFT_CONFIG_OPTION_USE_PNG -DFT_CONFIG_OPTION_USE_ZLIB -DFT_CONFIG_OPTION_SYSTEM_ZLIB -I$(dep zlib)/include -I$(dep libpng1_6)/include" \
    src/base/ftsystem.c src/base/ftinit.c src/base/ftdebug.c src/base/ftbase.c \
    src/base/ftbitmap.c src/base/ftglyph.c src/base/ftmm.c src/base/ftsynth.c \
    src/base/ftstroke.c src/base/fttype1.c \
    src/autofit/autofit.c src/truetype/truetype.c src/cff/cff.c src/psaux/psaux.c \
    src/psnames/psnames.c src/pshinter/pshinter.c src/sfnt/sfnt.c src/smooth/smooth.c \
    src/gzip/ftgzip.c
  mkdir -p "$P/include/freetype2"
  cp -r include/ft2build.h include/freetype "$P/include/freetype2/"
  rm -f "$P/include/freetype2/freetype/config/ftmodule-web.h"
}

build_harfbuzz() {
  compile_lib "$P/lib/libharfbuzz.a" \
    "-w -fno-rtti -fno-exceptions -DHB_NO_MT -DHAVE_FREETYPE -DHAVE_FT_SET_VAR_BLEND_COORDINATES -DHAVE_ATEXIT -DHAVE_UNISTD_H -I$(dep freetype)/include/freetype2" \
    src/harfbuzz.cc
  mkdir -p "$P/include/harfbuzz"
  cp src/hb.h src/hb-ft.h src/hb-ot.h src/hb-aat.h "$P/include/harfbuzz/"
  for h in src/hb-*.h; do
    case "$h" in *-private.h|*-impl.h|*.hh) ;; *) cp "$h" "$P/include/harfbuzz/" ;; esac
  done
}

build_fribidi() {
  sed -e 's/@PACKAGE@/fribidi/; s/@PACKAGE_NAME@/GNU FriBidi/; s/@PACKAGE_BUGREPORT@//' \
      -e 's/@FRIBIDI_VERSION@/1.0.8/; s/@FRIBIDI_MAJOR_VERSION@/1/; s/@FRIBIDI_MINOR_VERSION@/0/' \
      -e 's/@FRIBIDI_MICRO_VERSION@/8/; s/@FRIBIDI_INTERFACE_VERSION@/4/g; s/@SIZEOF_INT@/4/' \
      -e 's/@FRIBIDI_MSVC_BUILD_PLACEHOLDER@//; s/@configure_input@//' \
      lib/fribidi-config.h.in >lib/fribidi-config.h
  printf '#define %s 1\n' HAVE_STRINGIZE HAVE_STDLIB_H HAVE_STRING_H HAVE_STRINGS_H \
    HAVE_MEMORY_H HAVE_INTTYPES_H HAVE_STDINT_H HAVE_MEMSET HAVE_MEMMOVE HAVE_STRDUP \
    STDC_HEADERS >lib/config.h
  (cd lib && compile_lib "$P/lib/libfribidi.a" \
    "-w -I. -DHAVE_CONFIG_H=1 -DFRIBIDI_BUILD=1" \
    fribidi.c fribidi-arabic.c fribidi-bidi.c fribidi-bidi-types.c fribidi-brackets.c \
    fribidi-char-sets.c fribidi-char-sets-utf8.c fribidi-char-sets-cap-rtl.c \
    fribidi-char-sets-cp1255.c fribidi-char-sets-cp1256.c fribidi-char-sets-iso8859-6.c \
    fribidi-char-sets-iso8859-8.c fribidi-deprecated.c fribidi-joining.c \
    fribidi-joining-types.c fribidi-mirroring.c fribidi-run.c fribidi-shape.c)
  mkdir -p "$P/include/fribidi"
  cp lib/fribidi*.h "$P/include/fribidi/"
}

# Only the library itself: its build adds -Werror, which clang's warnings trip.
# Without its configure the HarfBuzz features it checks for are named here
# (HarfBuzz 6 has them all): without them it casts FT_Done_Face to a destroy
# callback of another type, which WebAssembly refuses at the call, and drops
# the FreeType load flags.
build_raqm() {
  compile_lib "$P/lib/libraqm.a" \
    "-w -Isrc -I$(dep freetype)/include/freetype2 -I$(dep harfbuzz)/include/harfbuzz -I$(dep fribidi)/include/fribidi -DHAVE_HB_FT_FONT_CREATE_REFERENCED=1 -DHAVE_HB_FT_FONT_SET_LOAD_FLAGS=1 -DHAVE_HB_BUFFER_SET_INVISIBLE_GLYPH=1 -DHAVE_DECL_HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES=1" \
    src/raqm.c
  mkdir -p "$P/include"; cp src/raqm.h src/raqm-version.h "$P/include/"
}

# Emscripten's video, audio, events, filesystem and locale backends, with the
# configuration header SDL ships for it; no threads, no dynamic loading.
build_libsdl2() {
  local files
  files="$(cd src && ls ./*.c atomic/*.c audio/*.c cpuinfo/*.c events/*.c file/*.c \
    haptic/*.c joystick/*.c locale/*.c misc/*.c power/*.c render/*.c sensor/*.c \
    stdlib/*.c thread/*.c timer/*.c video/*.c video/yuv2rgb/*.c \
    audio/emscripten/*.c audio/dummy/*.c audio/disk/*.c video/emscripten/*.c video/dummy/*.c \
    filesystem/emscripten/*.c locale/emscripten/*.c misc/emscripten/*.c \
    power/emscripten/*.c joystick/emscripten/*.c haptic/dummy/*.c sensor/dummy/*.c \
    thread/generic/*.c timer/unix/*.c loadso/dummy/*.c \
    render/opengles2/*.c render/software/*.c 2>/dev/null | sed 's|^\./||')"
  # shellcheck disable=SC2086
  (cd src && compile_lib "$P/lib/libSDL2.a" "-w -I../include -DSDL_LOADSO_DISABLED=1 -DSDL_LOADSO_DUMMY=1" $files)
  mkdir -p "$P/include/SDL2"
  cp include/*.h "$P/include/SDL2/"
}

# WAV and Ogg Vorbis (through the bundled stb_vorbis) only.
build_libsdl2_mixer() {
  local files
  files="$(ls src/*.c src/codecs/*.c | grep -v 'playmus\|playwave')"
  # shellcheck disable=SC2086
  compile_lib "$P/lib/libSDL2_mixer.a" \
    "-w -Iinclude -Isrc -Isrc/codecs -I$(dep libsdl2)/include/SDL2 -DMUSIC_WAV -DMUSIC_OGG -DOGG_USE_STB" \
    $files
  mkdir -p "$P/include/SDL2"; cp include/SDL_mixer.h "$P/include/SDL2/"
}

# The three libraries the game steps, each from Bullet's own one-file build.
build_bullet() {
  (cd src && compile_lib "$P/lib/libbullet.a" "-w -I." \
    btLinearMathAll.cpp btBulletCollisionAll.cpp btBulletDynamicsAll.cpp)
  mkdir -p "$P/include/bullet"
  cp src/btBulletCollisionCommon.h src/btBulletDynamicsCommon.h "$P/include/bullet/"
  for d in LinearMath BulletCollision BulletDynamics; do
    copy_headers "src/$d" "$P/include/bullet/$d"
  done
}

# Debian's source has no amalgamation: make sqlite3.c with the native tools,
# then compile it once for the browser, single-threaded.
build_sqlite3() {
  mkdir -p native && (cd native && ../configure --disable-tcl --disable-readline >/dev/null &&
                      make -s sqlite3.c sqlite3.h >/dev/null)
  compile_lib "$P/lib/libsqlite3.a" \
    "-w -Inative -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_ENABLE_FTS5=0" \
    native/sqlite3.c
  mkdir -p "$P/include"; cp native/sqlite3.h src/sqlite3ext.h "$P/include/" 2>/dev/null ||
    cp native/sqlite3.h "$P/include/"
}

# Base64, Blowfish, SHA-1, the system's random source and what they stand on;
# compiled with exceptions, which Crypto++ reports its failures with. The
# templates its DLL file would instantiate are instantiated here for these
# classes only, and with no big-integer class built no parameter can be one.
build_libcryptoxx() {
  cat >web-templates.cpp <<'CPP'
#define CRYPTOPP_MANUALLY_INSTANTIATE_TEMPLATES
#include "pch.h"
#include "algparam.h"
#include "filters.h"
NAMESPACE_BEGIN(CryptoPP)
bool AssignIntToInteger(const std::type_info &, void *, const void *) { return false; }
NAMESPACE_END
CPP
  compile_lib "$P/lib/libcryptopp.a" "-w -fexceptions -DCRYPTOPP_DISABLE_ASM" \
    cryptlib.cpp cpu.cpp misc.cpp allocate.cpp algparam.cpp filters.cpp queue.cpp \
    mqueue.cpp fips140.cpp base64.cpp basecode.cpp blowfish.cpp bfinit.cpp sha.cpp \
    iterhash.cpp osrng.cpp web-templates.cpp
  mkdir -p "$P/include/cryptopp"
  cp ./*.h "$P/include/cryptopp/"
}

# The common library's sources that the game's link takes (113 of 198: line
# breaking, locale tags and what they call; a link with the whole library
# listed these with -Wl,--trace), with its data read
# from a file: the data is trimmed with Debian's icupkg (same version) to the
# break rules and dictionaries the game's languages need.
build_icu() {
  local files="$ICU_SOURCES"
  # shellcheck disable=SC2086
  (cd source/common && compile_lib "$P/lib/libicuuc.a" \
    "-w -std=c++17 -I. -DU_COMMON_IMPLEMENTATION=1 -DU_STATIC_IMPLEMENTATION -DU_USING_ICU_NAMESPACE=0 -DU_HAVE_STRTOD_L=0 -DICU_DATA_DIR=\"/icu\" -DU_DISABLE_RENAMING=0" \
    $files)
  (cd source/stubdata && compile_lib "$P/lib/libicudata.a" \
    "-w -I../common -DU_STATIC_IMPLEMENTATION" stubdata.cpp)
  mkdir -p "$P/include/unicode" "$P/share/icu"
  cp source/common/unicode/*.h "$P/include/unicode/"
  local full=source/data/in/icudt72l.dat
  local items
  items="$(icupkg -l "$full" | grep -E "$ICU_KEEP")"
  echo "$items" >"$P/share/icu/items.txt"
  mkdir -p extracted
  icupkg -d extracted -x "$P/share/icu/items.txt" "$full"
  icupkg --ignore-deps -s extracted -a "$P/share/icu/items.txt" new "$P/share/icu/icudt72l.dat"
}
ICU_SOURCES="
  appendable.cpp bmpset.cpp brkeng.cpp brkiter.cpp bytesinkutil.cpp bytestream.cpp bytestrie.cpp 
  characterproperties.cpp chariter.cpp charstr.cpp cmemory.cpp cstring.cpp dictbe.cpp 
  dictionarydata.cpp edits.cpp emojiprops.cpp errorcode.cpp filteredbrk.cpp 
  loadednormalizer2impl.cpp localebuilder.cpp locavailable.cpp locbased.cpp locdispnames.cpp 
  locid.cpp loclikely.cpp locmap.cpp locresdata.cpp locutil.cpp lstmbe.cpp normalizer2.cpp 
  normalizer2impl.cpp parsepos.cpp patternprops.cpp propname.cpp putil.cpp rbbi.cpp 
  rbbi_cache.cpp rbbidata.cpp rbbinode.cpp rbbirb.cpp rbbiscan.cpp rbbisetb.cpp rbbistbl.cpp 
  rbbitblb.cpp resbund.cpp resource.cpp ruleiter.cpp schriter.cpp serv.cpp servlk.cpp servlkf.cpp 
  servls.cpp servnotf.cpp servrbf.cpp servslkf.cpp stringpiece.cpp stringtriebuilder.cpp 
  uarrsort.cpp ubidi_props.cpp ubrk.cpp ucase.cpp uchar.cpp ucharstrie.cpp ucharstriebuilder.cpp 
  ucharstrieiterator.cpp uchriter.cpp ucln_cmn.cpp ucmndata.cpp ucol_swp.cpp ucptrie.cpp 
  udata.cpp udatamem.cpp udataswp.cpp uenum.cpp uhash.cpp uhash_us.cpp uinvchar.cpp uloc.cpp 
  uloc_keytype.cpp uloc_tag.cpp umapfile.cpp umath.cpp umutablecptrie.cpp umutex.cpp unames.cpp 
  unifilt.cpp unifunct.cpp uniset.cpp uniset_props.cpp unisetspan.cpp unistr.cpp unistr_case.cpp 
  uobject.cpp uprops.cpp uresbund.cpp uresdata.cpp uscript_props.cpp usetiter.cpp ustack.cpp 
  ustrcase.cpp ustrenum.cpp ustrfmt.cpp ustring.cpp ustrtrns.cpp utext.cpp utf_impl.cpp util.cpp 
  utrace.cpp utrie2.cpp utrie_swap.cpp utypes.cpp uvector.cpp uvectr32.cpp
"
# The line-break rules the game's languages open (root's, and the CJK ones that
# Chinese and Japanese's strict breaking use), the dictionary that breaks
# Thai, and what opening a break iterator for a locale reads.
ICU_KEEP='^(brkitr/(root\.res|res_index\.res|line(_cj)?\.brk|(ja|zh|zh_Hant|th|ko|en|fi|el|ru|de|it|pt|es|fr|nl|tr|vi|id|ms|fil|ar|hi|zh_Hans|yue)\.res|thaidict\.dict)|res_index\.res|pool\.res|uprops\.icu|ulayout\.icu|uemoji\.icu)$'

# ---- the order they build in, each with what it builds on ----
# name:debian-source:dependencies
ORDER=(
  zlib:zlib:
  libpng1_6:libpng1.6:zlib
  freetype:freetype:zlib,libpng1_6
  harfbuzz:harfbuzz:freetype
  fribidi:fribidi:
  raqm:raqm:freetype,harfbuzz,fribidi
  libsdl2:libsdl2:
  libsdl2_mixer:libsdl2-mixer:libsdl2
  bullet:bullet:
  sqlite3:sqlite3:
  libcryptoxx:libcrypto++:
  icu:icu:
)

work="$cache/work"
total_start=$SECONDS
view_parts=()
for entry in "${ORDER[@]}"; do
  IFS=: read -r name source deps <<<"$entry"
  version="$(src_version "$source")"
  if [ -z "$version" ]; then
    echo "deps: no source package $source; is the deb-src entry there (scripts/web/setup.sh)?" >&2
    exit 1
  fi
  recipe="$(declare -f "build_$name")"
  [ "$name" = icu ] && recipe+="$ICU_KEEP$ICU_SOURCES"
  dep_keys=""
  IFS=, read -ra dlist <<<"$deps"
  for d in "${dlist[@]}"; do [ -n "$d" ] && dep_keys+="$d=${KEY[$d]};"; done
  key="$(printf '%s\n' "$source $version" "$recipe" "$CFLAGS_WEB" "$EMCC_VERSION" "$dep_keys" |
         sha256sum | cut -c1-16)"
  KEY[$name]="$key"
  P="$cache/$name-$key"
  PREFIX[$name]="$P"
  view_parts+=("$name-$key")
  if [ -f "$P/build-seconds" ]; then
    say "$name $version cached ($(cat "$P/build-seconds") s when built)"
    continue
  fi
  say "building $name from Debian's $source $version"
  start=$SECONDS
  rm -rf "$P" "$work/$name"
  mkdir -p "$work/$name"
  (cd "$work/$name" && apt-get source -qq "$source=$version" >/dev/null 2>"$work/$name.apt.log") || {
    echo "deps: apt-get source $source=$version failed:" >&2; cat "$work/$name.apt.log" >&2; exit 1; }
  srcdir="$(find "$work/$name" -mindepth 1 -maxdepth 1 -type d | head -1)"
  mkdir -p "$P.part"
  # Not in a condition, so that the recipe stops at its first failure.
  set +e
  (set -e; cd "$srcdir"; P="$P.part"; "build_$name")
  rc=$?
  set -e
  if [ $rc -ne 0 ]; then
    echo "deps: building $name failed (the source is left in $srcdir)" >&2
    rm -rf "$P.part"
    exit 1
  fi
  echo "$source $version" >"$P.part/source"
  echo $((SECONDS - start)) >"$P.part/build-seconds"
  mv "$P.part" "$P"
  rm -rf "$work/$name" "$work/$name.apt.log"
  say "$name built in $(cat "$P/build-seconds") s"
done

# Header-only libraries come from Debian's -dev packages as installed.
header_versions="$(dpkg-query -W -f='${Package}=${Version}\n' libglm-dev nlohmann-json3-dev)"
# One folder that links to every result, named by all their keys.
view_key="$(printf '%s\n' "${view_parts[@]}" "$header_versions" | sha256sum | cut -c1-16)"
view="$cache/sysroot-$view_key"
if [ ! -d "$view" ]; then
  mkdir -p "$view.part"
  for part in "${view_parts[@]}"; do
    cp -rs "$cache/$part/." "$view.part/"
    rm -f "$view.part/build-seconds" "$view.part/source"
  done
  ln -s /usr/include/glm "$view.part/include/glm"
  ln -s /usr/include/nlohmann "$view.part/include/nlohmann"
  for part in "${view_parts[@]}"; do
    printf '%s %s %s\n' "${part%-*}" "$(cat "$cache/$part/source" | tr ' ' =)" \
      "$(cat "$cache/$part/build-seconds")" >>"$view.part/deps.txt"
  done
  echo "$header_versions" >>"$view.part/deps.txt"
  mv "$view.part" "$view"
fi
say "all dependencies ready in $((SECONDS - total_start)) s: $view"
echo "$view"
