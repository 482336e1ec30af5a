#pragma once

void escreve();
