#pragma once

#include <QString>

// The kernel's numbered phrases: texts that travel as numbers and are shown
// in the current language. This table holds the phrases of the transfer
// layer (146 to 201) until the translations object brings the whole table.
namespace KXPhrase {
// The translated text of a phrase, empty for an unknown id.
QString toString(int id);
} // namespace KXPhrase
