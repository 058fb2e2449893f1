#pragma once
// Text and number routines shared by the record readers, the sentence parser
// and the menus, one header each. Texts hold 8-bit PC characters; positions
// count from 1 and a search that finds nothing gives 0. Letter case is folded
// only for a to z.
#include "util/field_tokenizer.h"
#include "util/format_number.h"
#include "util/next_token.h"
#include "util/sort_strings.h"
#include "util/text_edit.h"
#include "util/text_search.h"
