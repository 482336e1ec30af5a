#pragma once

void dados();
