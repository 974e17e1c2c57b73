// Cloud Code of the Veltis back-end.
'use strict';

require('./progress.js');
