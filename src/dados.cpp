#include "dados.h"

#include "io/reader.h"
#include "varia.h"

DadosSources dados_sources;

void dados(io::Opening opening) {
  dados_sources = DadosSources{};
  // Each value is read by its own request, so each begins at a new record and whatever follows
  // it on its record is passed over.
  io::InputFile file("dados.dat", opening);
  const auto keep = [&file](io::ValueRead& at, std::vector<io::ValueRead> read) {
    at = std::move(read[0]);
    for (io::Warning& w : file.take_warnings()) dados_sources.warnings.push_back(std::move(w));
  };
  keep(dados_sources.npontos, file.read({&npontos}, "the number of points"));
  keep(dados_sources.tinicio, file.read({&tinicio}, "the first temperature"));
  keep(dados_sources.tfinal, file.read({&tfinal}, "the last temperature"));
  file.close();
}
