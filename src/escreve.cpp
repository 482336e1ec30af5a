#include "escreve.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "checked.h"
#include "io/cp1252.h"
#include "io/record_writer.h"
#include "report_tables.h"
#include "run_error.h"
#include "sys/blocks.h"
#include "varia.h"
#include "zelcor.h"

namespace {

// clang-format off
// The format texts of the reports, as they are printed; the accented letters reach the files as
// single Windows-1252 bytes.
constexpr io::Cp1252 kDados(u8"(/,/,15X,'DADOS',/,/,6X,I6,' = Número de pontos a calcular',/,/,1P,E12.4,' = Temperatura do início da faixa (K)',/,/,1P,E12.4,' = Temperatura do final da faixa  (K)',/,/,/,/,10X,'FAIXAS DE VALIDADE',/,/,12X,'cp, h, s, g e gama: 200 a 6000 K',/,12X,'exceto para a água: 273 a 600 K.',/,/,12X,'mi e k: 300 a 5000 K')");
constexpr io::Cp1252 kConstante(u8"(/,/,1P,E13.5,' = Constante universal dos gases (J/kmol.K)')");
constexpr io::Cp1252 kMassaTitulo(u8"(/,/,/,20X,'MASSA MOLECULAR (kg/kmol)',/,/,T3,'H2O',T16,'O2',T29,'H2',T42,'H',T55,'O',T68,'OH')");
constexpr io::Cp1252 kGasTitulo(u8"(/,/,/,20X,'CONSTANTE DO GÁS (J/kg.K)',/,/,T3,'H2O',T16,'O2',T29,'H2',T42,'H',T55,'O',T68,'OH')");
constexpr io::Cp1252 kFormacaoTitulo(u8"(/,/,/,20X,'ENTALPIA DE FORMAÇÃO (J/kg)',/,/,T3,'H2O',T16,'O2',T29,'H2',T42,'H',T55,'O',T68,'OH',T81,'H2O(l)')");
constexpr io::Cp1252 kEntalpia(u8"(/,/,/,20X,'ENTALPIA (J/kg)',/,/,T3,'T (K)',T16,'H2O',T29,'O2',T42,'H2',T55,'H',T68,'O',T81,'OH',T94,'H2O(l)')");
constexpr io::Cp1252 kEntropia(u8"(/,/,/,20X,'ENTROPIA (J/kg.K)',/,/,T3,'T (K)',T16,'H2O',T29,'O2',T42,'H2',T55,'H',T68,'O',T81,'OH',T94,'H2O(l)')");
constexpr io::Cp1252 kGibbs(u8"(/,/,/,20X,'ENERGIA LIVRE DE GIBBS (J/kg)',/,/,T3,'T (K)',T16,'H2O',T29,'O2',T42,'H2',T55,'H',T68,'O',T81,'OH',T94,'H2O(l)')");
constexpr io::Cp1252 kCalor(u8"(/,/,/,20X,'CALOR ESPECÍFICO À PRESSÃO CONSTANTE (J/kg.K)',/,/,T3,'T (K)',T16,'H2O',T29,'O2',T42,'H2',T55,'H',T68,'O',T81,'OH',T94,'H2O(l)')");
constexpr io::Cp1252 kRazao(u8"(/,/,/,20X,'RAZÃO ENTRE OS CALORES ESPECÍFICOS (adimensional)',/,/,T3,'T (K)',T16,'H2O',T29,'O2',T42,'H2',T55,'H',T68,'O',T81,'OH')");
constexpr io::Cp1252 kViscosidade(u8"(/,/,/,20X,'VISCOSIDADE ABSOLUTA (Pa.s)',/,/,T3,'T (K)',T16,'H2O',T29,'O2',T42,'H2',T55,'H',T68,'O',T81,'OH')");
constexpr io::Cp1252 kCondutividade(u8"(/,/,/,20X,'CONDUTIVIDADE TÉRMICA (W/m.K)',/,/,T3,'T (K)',T16,'H2O',T29,'O2',T42,'H2',T55,'H',T68,'O',T81,'OH')");
// clang-format on

// A table pass: its section's heading in saida1.dat, then the table as the reports show it.
struct Pass {
  std::string_view heading;
  const report_tables::Property& table;
};

// The points whose lines are rendered together, ahead of their writing: about 200 KB of each file.
constexpr std::int64_t kBlockPoints = 2048;

// One block's lines of both files, rendered into memory.
struct Block {
  io::RecordWriter section;
  io::RecordWriter report;
};

// Point j of one table: the section's line, then the report's, as they are written; a fault in
// a molar value comes after the section's line of its point. A table whose report lines equal
// its section's writes only the section's: the report takes the same bytes from there.
void render_point(Block& block, const Pass& pass, std::int32_t j, const io::Format& row8,
                  const io::Format& row7) {
  const Table& t = pass.table.table;
  const auto& v = pass.table.molar;
  const std::size_t before = block.section.records().size();
  if (pass.table.species == 7) {
    const double line[] = {temp(j), t(1, j), t(2, j), t(3, j), t(4, j), t(5, j), t(6, j), t(7, j)};
    block.section.write_fields(row8, line);
  } else {
    const double line[] = {temp(j), t(1, j), t(2, j), t(3, j), t(4, j), t(5, j), t(6, j)};
    block.section.write_fields(row7, line);
  }
  if (v == nullptr) return;
  // The molar values in species order, each formed before the line is written.
  double m[7];
  m[0] = temp(j);
  for (int i = 1; i <= 6; ++i) {
    try {
      m[i] = v(i, j);
    } catch (const RunError& fault) {
      throw checked::at_point(fault, j, temp(j), pass.table.property, i);
    }
  }
  // The temperature under the same format as in the section's line: its text from there.
  block.report.write_fields(row7, m, block.section.records().substr(before, 13));
}

// One table: its section in saida1.dat and its own report, written alternately point by point.
// Blocks of points are rendered side by side and written in their order, each block's section
// lines before its report lines: the files get the same bytes as from one line after another,
// and a fault leaves in each file what it would hold then.
void write_pass(io::RecordWriter& saida1, const Pass& pass, const io::Format& row8,
                const io::Format& row7, Block* held, int slots) {
  saida1.write(io::Format(pass.heading), {});
  io::RecordWriter report(std::string(pass.table.report), kRunInputs);
  sys::in_point_blocks(
      std::max<std::int64_t>(npontos, 0), kBlockPoints, slots,
      [&](std::int64_t n, int slot) {
        render_point(held[static_cast<std::size_t>(slot)], pass, static_cast<std::int32_t>(n), row8,
                     row7);
      },
      [&](std::int64_t first, std::int64_t, int slot) {
        Block& block = held[static_cast<std::size_t>(slot)];
        saida1.put(block.section.records());
        // The report's first write request begins before its molar values are formed: a fault
        // in the first of them leaves the report cut, and empty.
        if (first == 1) report.cut();
        report.put(pass.table.molar == nullptr ? block.section.records() : block.report.records());
        block.section.clear();
        block.report.clear();
      });
  report.close();
}

}  // namespace

void escreve() {
  io::RecordWriter saida1("saida1.dat", kRunInputs);
  saida1.write(io::Format(kDados.view()), {npontos, tinicio, tfinal});
  saida1.write(io::Format(kConstante.view()), {ru});
  saida1.write(io::Format(kMassaTitulo.view()), {});
  const io::Format row6("(6(1P,E13.5))");
  saida1.write(row6, {massa(1), massa(2), massa(3), massa(4), massa(5), massa(6)});
  saida1.write(io::Format(kGasTitulo.view()), {});
  // Each gas constant is formed just before it is passed, and stored nowhere.
  using report_tables::gas_constant;
  saida1.write(row6, {gas_constant(1), gas_constant(2), gas_constant(3), gas_constant(4),
                      gas_constant(5), gas_constant(6)});
  saida1.write(io::Format(kFormacaoTitulo.view()), {});
  saida1.write(io::Format("(7(1P,E13.5))"),
               {hform(1), hform(2), hform(3), hform(4), hform(5), hform(6), hform(7)});

  const io::Format row8("(8(1P,E13.5))");
  const io::Format row7("(7(1P,E13.5))");
  const std::span<const report_tables::Property> tables = report_tables::properties();
  const Pass passes[] = {
      {kEntalpia.view(), tables[0]},    {kEntropia.view(), tables[1]},
      {kGibbs.view(), tables[2]},       {kCalor.view(), tables[3]},
      {kRazao.view(), tables[4]},       {kViscosidade.view(), tables[5]},
      {kCondutividade.view(), tables[6]},
  };
  // Room for the workers to render well ahead while a report is cut or written out (40 blocks,
  // about 16 MB, outlast a cut on any count of workers), and no more: the buffers are the
  // run's largest storage after the tables. They serve every table.
  const int slots = std::max(40, 2 * sys::worker_threads());
  const auto held = std::make_unique<Block[]>(static_cast<std::size_t>(slots));
  for (const Pass& pass : passes) write_pass(saida1, pass, row8, row7, held.get(), slots);
  saida1.close();
}
