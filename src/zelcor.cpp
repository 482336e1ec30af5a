#include "zelcor.h"

#include <cstdint>

#include "calculo.h"
#include "coef.h"
#include "dados.h"
#include "escreve.h"
#include "sys/command_runner.h"
#include "sys/host.h"
#include "varia.h"

void (*after_reports)() = nullptr;

void work() {
  // The run parameters are read only now, after the editor has ended, and before the tables
  // exist, since npontos sizes them.
  dados();
  create_tables();
  coef();
  calculo();
  escreve();
  if (after_reports != nullptr) after_reports();
  release_tables();
}

void zelcor() {
  // Every result is kept and none is read: an editor or a plotter that is missing or fails does
  // not stop the run.
  [[maybe_unused]] std::int32_t status = 0;
  [[maybe_unused]] std::int32_t end_status = 0;

  status = sys::run_command("notepad dados.dat");
  work();

  status = sys::run_command("notepad saida1.dat");
  status = sys::run_command("wgnuplot saida2.gnu");
  status = sys::run_command("wgnuplot saida3.gnu");
  status = sys::run_command("wgnuplot saida4.gnu");
  status = sys::run_command("wgnuplot saida5.gnu");
  status = sys::run_command("wgnuplot saida6.gnu");
  status = sys::run_command("wgnuplot saida7.gnu");
  status = sys::run_command("wgnuplot saida8.gnu");

  end_status = sys::set_end_mode(sys::kClose);
}
