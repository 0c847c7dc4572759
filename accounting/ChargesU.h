#pragma once

class TChargesObj {
};
