#pragma once

#include <vector>

#include "io/reader.h"

/// Reads dados.dat into npontos, tinicio and tfinal, and where each stood into dados_sources.
/// Throws RunError.
void dados(io::Opening opening = io::Opening::create_missing);

/// The places of the run parameters, and the warnings of their reading in the order found. A
/// value not read has no text.
struct DadosSources {
  io::ValueRead npontos, tinicio, tfinal;
  std::vector<io::Warning> warnings;
};
extern DadosSources dados_sources;
