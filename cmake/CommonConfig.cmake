# One target carries the language standard and the warnings for every target of the project.
add_library(brevora_options INTERFACE)
target_compile_features(brevora_options INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)
target_compile_options(brevora_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wnon-virtual-dtor
  -Wold-style-cast -Woverloaded-virtual -Werror
  # GCC 12 at -O3 reports std::string copies as overlapping memcpy calls (GCC bug 105329), falsely.
  $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)

option(BREVORA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(BREVORA_SANITIZE)
  target_compile_options(brevora_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(brevora_options INTERFACE -fsanitize=address,undefined)
endif()

# The fuzz preset: libFuzzer's coverage in everything the targets link (clang only).
option(BREVORA_FUZZ "Build the libFuzzer targets under fuzz/" OFF)
if(BREVORA_FUZZ)
  target_compile_options(brevora_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
