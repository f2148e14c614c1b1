// Every routine of namespace Decode, for the tools and tests: text codecs and text files' encodings,
// ISBN normalisation, record reading and rendering (the grid's row, the display text, the paste texts,
// the standard records, MARCXML and MARC text), record files and the MARC export file. None of them
// needs Qt. (Other areas have namespaces of their own: Iso2709, Check, Templates, Export, Files.)
#pragma once

#include "isbn/NormalizeIsbn.h"
#include "marc/MarcExport.h"
#include "marc/MarcField.h"
#include "marc/MarcText.h"
#include "marc/MarcXml.h"
#include "marc/ParsedRecord.h"
#include "marc/PasteFormats.h"
#include "marc/RecordComposer.h"
#include "marc/RecordEncoding.h"
#include "marc/RecordError.h"
#include "marc/RecordFile.h"
#include "marc/RecordLayout.h"
#include "marc/RecordText.h"
#include "marc/ResultRow.h"
#include "marc/StandardParts.h"
#include "marc/StandardRecord.h"
#include "text/Composing.h"
#include "text/TextCodecs.h"
#include "text/TextFileEncoding.h"
