#pragma once

void coef();
