#pragma once
// The pan law shared by the synthesizer and the preview scheduler: left and right gains for a pan
// of 0 (left) to 127 (right); both are 178/255 at the centre (64).

void PanLawGains(unsigned pan, double& left, double& right);
