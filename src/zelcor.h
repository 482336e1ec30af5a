#pragma once

void zelcor();
