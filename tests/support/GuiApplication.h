#pragma once
// Tests that draw text need a QGuiApplication (fonts); one is made on first
// use and kept for the rest of the test program.
void EnsureGuiApplication();
