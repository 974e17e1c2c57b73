// The progress that follows the player: its triggers and functions go here.
