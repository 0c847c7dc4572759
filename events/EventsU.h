#pragma once

class TEventObj {
};

class TEClassObj {
};
