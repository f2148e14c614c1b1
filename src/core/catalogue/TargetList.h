// The cataloguer's list of public catalogues as a text file (in the user's configuration folder): one
// section a target, its name in brackets, then "key = value" lines. Passwords are never in it.
//
//   [国家图书馆联合目录]
//   host = 202.96.31.29
//   port = 2100
//   database = uacn_bib
//   syntax = unimarc          (marc21 or unimarc)
//   charset = gbk             (utf-8, marc-8 or gbk)
//   user =
//   timeout = 10
//   batch = no                (yes: asked in a batch run for the entries the record service lacks)
#pragma once

#include "catalogue/Target.h"

#include <string>
#include <string_view>
#include <vector>

namespace Catalogue {

// The targets of a list file's text, in order. A section without a host, a line that is not "key = value"
// and a key it does not know are passed over; a value it cannot read keeps that key's default. A line
// that opens a section without its "]" opens one all the same (its keys are never another target's); a
// section without a name is named after its host; a name already taken gets " (2)", " (3)" after it
// (a password is kept under the target's name). With `problems`, each of these is told there, in
// Chinese, with its line number; so is a "password" line, which this file never holds.
std::vector<Target> ReadTargetList(std::string_view text, std::vector<std::string>* problems = nullptr);

// The list file's text for `targets`, passwords left out.
std::string WriteTargetList(const std::vector<Target>& targets);

// The list a new user starts with: the union catalogues of the National Library of China and of the
// Shanghai Library, and the Library of Congress.
std::vector<Target> DefaultTargets();

}  // namespace Catalogue
