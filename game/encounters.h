// The Roamers' step, catching Tips and collecting the gifts, and the two room checks
// (Valdeur, Bagagezuiger) after every key.
#pragma once

void RoamerStep();
void TurnRoamer(int roamer);
void CatchOrCollect(int player);
void ValdeurCheck(int player);
void BagagezuigerCheck(int player);
