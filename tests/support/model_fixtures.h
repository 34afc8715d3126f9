// Small model fixtures shared by the unit tests.
#pragma once
