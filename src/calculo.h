#pragma once

void calculo();
